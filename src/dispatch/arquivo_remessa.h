#pragma once
// One planner file being written: lines buffered and ended with CR LF,
// written under a temporary name the planners ignore and given its planner
// name only when complete (concluir: written out, synced, renamed; in a
// dispatch's batch the rename waits for the dispatch's commit, arquivos.h).
// A file that is not completed leaves nothing behind: its temporary is
// removed.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "database/value.h"
#include "dispatch/arquivos.h"

namespace dispatch {

class ArquivoRemessa {
public:
    // `lote`: the dispatch's batch, which takes the complete file and
    // publishes it with the others after the commit (nothing: the file
    // stands alone and is published at once, as in the initial load).
    explicit ArquivoRemessa(LoteArquivos* lote = nullptr)
        : sistema_(lote ? &lote->sistema() : &sistemaArquivosLocal()), lote_(lote) {}
    // A file standing alone, published at once, through the given seam.
    explicit ArquivoRemessa(SistemaArquivos& sistema) : sistema_(&sistema), lote_(nullptr) {}
    ArquivoRemessa(const ArquivoRemessa&) = delete;
    ArquivoRemessa& operator=(const ArquivoRemessa&) = delete;
    // Without concluir(): closes and removes the temporary file.
    ~ArquivoRemessa();

    // Starts the file that will be named `path`; false when that name is
    // taken (the file exists, or another dispatch is writing it now). Throws
    // with a readable message on any other failure.
    bool criarNovo(const std::filesystem::path& path);
    // Starts the file that will replace `path` when complete (the generic
    // planner's files and the workbooks replace a file of the same name).
    void criarSubstituindo(const std::filesystem::path& path, Acesso acesso = Acesso::Todos);

    // Appends the bytes and CR LF.
    void escreverLinha(std::string_view bytes);
    // Appends the bytes as they are.
    void escrever(std::string_view bytes);
    // Writes out the buffer; throws on a write error.
    void descarregar();
    // Writes out, syncs and gives the file its planner name (or hands it to
    // the batch); throws on error (the temporary is then removed). Returns
    // the final path.
    std::string concluir();
    // concluir() for callers that know the path already.
    void fechar() { concluir(); }

    const std::string& caminho() const { return path_; }
    SistemaArquivos& sistema() const { return *sistema_; }
    bool aberto() const { return static_cast<bool>(arquivo_); }

private:
    void abandonar() noexcept;

    SistemaArquivos* sistema_;
    LoteArquivos* lote_;
    std::unique_ptr<ArquivoAberto> arquivo_;
    std::filesystem::path temporario_;
    std::string path_;
    bool substituir_ = false;
    std::string buffer_;
};

// Builds "folder/BASE-dd-mm-yyyy.txt", or with "_1", "_2"… before ".txt" when
// that name is taken, creates the folder with its parents when missing, and
// starts the file under the first free name. The date is the server's,
// read again for every name tried. Throws with a readable message when the
// folder or the file cannot be created.
std::string criarArquivoRemessa(ArquivoRemessa& arquivo, const std::string& folder, const std::string& base,
                                const std::function<db::DateTime()>& serverNow);

// A whole file at once, replacing one of that name (a link of that name is
// replaced, never followed): written under a temporary name in the same
// folder, synced, renamed, the folder synced. Throws naming the file and the
// cause (a std::system_error when the system refused); a failure leaves
// neither a partial file nor the temporary, and an existing file as it was.
void gravarArquivoInteiro(SistemaArquivos& sistema, const std::filesystem::path& path, std::string_view bytes,
                          Acesso acesso = Acesso::Todos);

} // namespace dispatch
