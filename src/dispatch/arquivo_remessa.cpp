/*
 * Builds an output file under a temporary name and gives it the final name only at the end. A
 * start call opens the temporary, writes gather in a buffer, and concluir flushes, syncs and then
 * either renames the file or hands it to the batch. A non-empty temporario_ means this object
 * still has to remove that file, which abandonar does on failure, restart or destruction.
 */
#include "dispatch/arquivo_remessa.h"

#include <cstdio>
#include <stdexcept>

namespace dispatch {
namespace {

// Tested after each append, so the buffer can pass this size by the last piece added.
constexpr std::size_t kFlushAt = 64 * 1024;

// Dashes, because a slash would split the name into folders: 5 March 2024 gives "05-03-2024".
std::string dataArquivo(const db::DateTime& d) {
    auto p = d.parts();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", p.day, p.month, p.year);
    return buf;
}

} // namespace

ArquivoRemessa::~ArquivoRemessa() { abandonar(); }

// Can be called in any state. After a hand-over or a rename temporario_ is empty, so the finished
// file is not touched.
void ArquivoRemessa::abandonar() noexcept {
    if (arquivo_) {
        try {
            arquivo_->fechar();
        } catch (...) {
        }
        arquivo_.reset();
    }
    if (!temporario_.empty()) sistema_->remover(temporario_);
    temporario_.clear();
    buffer_.clear();
}

bool ArquivoRemessa::criarNovo(const std::filesystem::path& path) {
    abandonar();
    if (sistema_->existe(path)) return false;
    // The temporary doubles as the claim on the name: a dispatch writing
    // the same name now holds it.
    auto temporario = nomeTemporario(path);
    auto arquivo = sistema_->criarNovo(temporario, Acesso::Todos);
    if (!arquivo) return false;
    arquivo_ = std::move(arquivo);
    temporario_ = temporario;
    path_ = path.string();
    // Makes the final rename refuse a name that has been taken in the meantime.
    substituir_ = false;
    return true;
}

void ArquivoRemessa::criarSubstituindo(const std::filesystem::path& path, Acesso acesso) {
    abandonar();
    // The final name may exist here, so a temporary already in use only moves on to the next
    // numbered one.
    for (int tentativa = 0; tentativa < 1000; ++tentativa) {
        auto temporario = nomeTemporario(path, tentativa);
        if (auto arquivo = sistema_->criarNovo(temporario, acesso)) {
            arquivo_ = std::move(arquivo);
            temporario_ = temporario;
            path_ = path.string();
            substituir_ = true;
            return;
        }
    }
    throw std::runtime_error("Não há nome temporário livre para " + path.string());
}

void ArquivoRemessa::escreverLinha(std::string_view bytes) {
    buffer_.append(bytes);
    buffer_.append("\r\n");
    if (buffer_.size() >= kFlushAt) descarregar();
}

void ArquivoRemessa::escrever(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushAt) descarregar();
}

void ArquivoRemessa::descarregar() {
    if (!arquivo_) return;
    arquivo_->escrever(buffer_);
    buffer_.clear();
}

std::string ArquivoRemessa::concluir() {
    if (!arquivo_) throw std::runtime_error("Arquivo de remessa não aberto");
    try {
        descarregar();
        // Synced before the rename, so the final name is given only to data already written out.
        arquivo_->sincronizar();
        const std::filesystem::path final(path_);
        if (lote_) {
            // Held open under its temporary name until the dispatch has
            // recorded the set; the batch publishes it after the commit.
            lote_->preparado(temporario_, final, substituir_, std::move(arquivo_));
            // The batch owns the temporary now; left set, the destructor would delete it.
            temporario_.clear();
            return path_;
        }
        if (!sistema_->renomear(temporario_, final, substituir_))
            throw std::runtime_error("O nome " + path_ + " foi tomado por outro processo durante a gravação");
        // Cleared before the folder sync and the close, so an error in either does not make
        // abandonar remove by the old name.
        temporario_.clear();
        sistema_->sincronizarPasta(final.parent_path());
        arquivo_->fechar();
        arquivo_.reset();
    } catch (...) {
        abandonar();
        throw;
    }
    return path_;
}

std::string criarArquivoRemessa(ArquivoRemessa& arquivo, const std::string& folder, const std::string& base,
                                const std::function<db::DateTime()>& serverNow) {
    std::filesystem::path dir(folder);
    arquivo.sistema().criarPastas(dir);
    // A base of "ABC" gives "ABC-05-03-2024.txt", then "ABC-05-03-2024_1.txt". The number keeps
    // rising even if the date changes between tries.
    for (int n = 0; n < 100000; ++n) {
        std::string name = base + "-" + dataArquivo(serverNow());
        if (n > 0) {
            // Appended piece by piece: "_" + text draws a false -Wrestrict
            // from GCC 12 at -O3.
            name += '_';
            name += std::to_string(n);
        }
        name += ".txt";
        auto path = dir / name;
        if (arquivo.criarNovo(path)) return path.string();
    }
    throw std::runtime_error("Não há nome livre para " + base + " na pasta " + folder);
}

void gravarArquivoInteiro(SistemaArquivos& sistema, const std::filesystem::path& path, std::string_view bytes,
                          Acesso acesso) {
    // If a write throws, this object's destructor removes the temporary.
    ArquivoRemessa arquivo(sistema);
    arquivo.criarSubstituindo(path, acesso);
    arquivo.escrever(bytes);
    arquivo.concluir();
}

} // namespace dispatch
