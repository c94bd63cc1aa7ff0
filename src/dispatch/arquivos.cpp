/*
 * Implements the file operations on POSIX calls and keeps the batch of finished files that receive
 * their final names together. Files are created under temporary names and held open; preparado
 * collects them, pendentes lists them for the caller, and publicar renames them. descartar closes
 * whatever is still open and, unless confirmado_ is set, removes the temporaries.
 */
#include "dispatch/arquivos.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace dispatch {
namespace {

namespace fs = std::filesystem;

// The text reads "<what>: <the system's reason>", and the code stays with it
// for a caller that names the file its own way.
std::system_error falha(int erro, const std::string& oQue) {
    return std::system_error(erro, std::generic_category(), oQue);
}

std::system_error falha(const std::string& acao, const fs::path& caminho, int erro) {
    return falha(erro, "Erro ao " + acao + " o arquivo " + caminho.string());
}

// Owns the descriptor; -1 means closed. Close errors are reported by fechar only, since the
// destructor has to ignore them.
class ArquivoLocal : public ArquivoAberto {
public:
    ArquivoLocal(int fd, fs::path caminho) : fd_(fd), caminho_(std::move(caminho)) {}
    ~ArquivoLocal() override {
        if (fd_ >= 0) ::close(fd_);
    }
    void escrever(std::string_view bytes) override {
        std::size_t feito = 0;
        while (feito < bytes.size()) {
            // write may take only part of the bytes: if 40000 of 65536 go out, the next round
            // sends the other 25536. A call interrupted by a signal is repeated.
            ssize_t n = ::write(fd_, bytes.data() + feito, bytes.size() - feito);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw falha("gravar", caminho_, errno);
            }
            feito += static_cast<std::size_t>(n);
        }
    }
    void sincronizar() override {
        if (::fsync(fd_) != 0) throw falha("gravar", caminho_, errno);
    }
    void fechar() override {
        if (fd_ < 0) return;
        int rc = ::close(fd_);
        // Set before the result is checked, so the destructor does not close the same number again
        // after an error, when it may already belong to another file.
        fd_ = -1;
        if (rc != 0) throw falha("gravar", caminho_, errno);
    }

private:
    int fd_;
    fs::path caminho_;
};

class SistemaLocal : public SistemaArquivos {
public:
    void criarPastas(const fs::path& pasta) override {
        std::error_code ec;
        if (fs::is_directory(pasta, ec)) return;
        fs::create_directories(pasta, ec);
        // The second test runs only when ec is clear, which is why the message has its own text
        // for that case.
        if (ec || !fs::is_directory(pasta))
            throw std::runtime_error("Não foi possível criar a pasta " + pasta.string() + ": " +
                                     (ec ? ec.message() : std::string("não é uma pasta")));
    }
    bool existe(const fs::path& caminho) override {
        std::error_code ec;
        // Does not follow links, so a link pointing nowhere still counts as a taken name. A status
        // that cannot be read answers false.
        return fs::symlink_status(caminho, ec).type() != fs::file_type::not_found && !ec;
    }
    std::unique_ptr<ArquivoAberto> criarNovo(const fs::path& caminho, Acesso acesso) override {
        // 0666 is narrowed by the process's umask; 0600 keeps group and others out.
        const mode_t modo = acesso == Acesso::SoDono ? 0600 : 0666;
        // A clean-up that removed the new name before it was held: again.
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            // O_EXCL makes the check and the creation one step, so of two processes asking for the
            // same name only one gets it. The other sees EEXIST and gets null, which callers read
            // as taken. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
            int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
            if (fd < 0) {
                if (errno == EEXIST) return nullptr;
                throw falha(errno, "Não foi possível criar o arquivo " + caminho.string());
            }
            if (db::holdWhileWriting(fd, caminho)) return std::make_unique<ArquivoLocal>(fd, caminho);
            ::close(fd);
        }
        throw std::runtime_error("Não foi possível criar o arquivo " + caminho.string() +
                                 ": removido por outro processo durante a criação");
    }
    bool renomear(const fs::path& de, const fs::path& para, bool substituir) override {
        return db::publishFile(de, para, substituir);
    }
    void sincronizarPasta(const fs::path& pasta) override { db::syncFolder(pasta); }
    // The result is ignored: a name already gone is no error here.
    void remover(const fs::path& caminho) noexcept override { ::unlink(caminho.c_str()); }
};

} // namespace

SistemaArquivos& sistemaArquivosLocal() {
    // Built on first use and shared by all callers.
    static SistemaLocal local;
    return local;
}

// "saida.txt" gives ".saida.txt.tmp", and attempt 2 gives ".saida.txt.2.tmp". The folder stays the
// same because a rename cannot cross file systems.
fs::path nomeTemporario(const fs::path& definitivo, int tentativa) {
    std::string nome = "." + definitivo.filename().string();
    if (tentativa > 0) {
        nome += '.';
        nome += std::to_string(tentativa);
    }
    nome += ".tmp";
    return definitivo.parent_path() / nome;
}

void LoteArquivos::preparado(fs::path temporario, fs::path definitivo, bool substituir,
                             std::unique_ptr<ArquivoAberto> arquivo) {
    // Takes over the open file, which stays open until publicar or descartar.
    preparados_.push_back({{std::move(temporario), std::move(definitivo), substituir}, std::move(arquivo)});
}

std::vector<db::PendingFile> LoteArquivos::pendentes() const {
    std::vector<db::PendingFile> out;
    for (const auto& p : preparados_) out.push_back(p.arquivo);
    return out;
}

void LoteArquivos::publicar() {
    std::vector<fs::path> pastas;
    for (const auto& p : preparados_) {
        const auto& a = p.arquivo;
        // Lets a call that threw halfway be repeated: names already published are skipped, as
        // their temporaries no longer exist.
        if (std::find(publicados_.begin(), publicados_.end(), a.final) != publicados_.end()) continue;
        if (!sistema_.renomear(a.temporary, a.final, a.replace))
            throw std::runtime_error("O nome " + a.final.string() + " foi tomado por outro processo");
        // Noted right after each rename, so a later failure does not lose it.
        publicados_.push_back(a.final);
        if (std::find(pastas.begin(), pastas.end(), a.final.parent_path()) == pastas.end())
            pastas.push_back(a.final.parent_path());
    }
    // One sync per folder after all the renames: three files in one folder need a single sync.
    for (const auto& pasta : pastas) sistema_.sincronizarPasta(pasta);
    // Files are closed only once every rename and folder sync has succeeded; an earlier throw
    // leaves them open.
    for (auto& p : preparados_) {
        if (p.aberto) p.aberto->fechar();
        p.aberto.reset();
    }
}

void LoteArquivos::descartar() noexcept {
    for (auto& p : preparados_) {
        if (p.aberto) {
            try {
                p.aberto->fechar();
            } catch (...) {
            }
            p.aberto.reset();
        }
        // With confirmado_ set the temporaries stay on disk and only the open files are let go.
        if (!confirmado_) sistema_.remover(p.arquivo.temporary);
    }
    preparados_.clear();
}

} // namespace dispatch
