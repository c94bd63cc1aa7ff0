#pragma once
// Every file the library writes goes through this seam (the dispatch's
// planner files, the workbooks of the grid exports, the stored return file
// opened for viewing), so a full disk, a failed sync or a refused rename can
// be made to happen in tests, and so every file reaches its folder only
// whole: it is written under a temporary name the planners ignore (a leading
// dot and ".tmp"), synced to the disk, and only then renamed to its name
// (arquivo_remessa.h writes one).
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "database/file_publication.h"

namespace dispatch {

// A file open for writing. Every call either does all it says or throws an
// error whose message names the file and the cause (a std::system_error
// carrying the system's error code when the system refused).
class ArquivoAberto {
public:
    virtual ~ArquivoAberto() = default;
    virtual void escrever(std::string_view bytes) = 0;
    // The bytes written so far are on the disk (fsync).
    virtual void sincronizar() = 0;
    virtual void fechar() = 0;
};

// Who may read a new file: everyone the folder lets in (the planner files),
// or only its owner (a file written to a shared temporary folder).
enum class Acesso { Todos, SoDono };

class SistemaArquivos {
public:
    virtual ~SistemaArquivos() = default;
    // Creates the folder with its missing parents; throws when it cannot.
    virtual void criarPastas(const std::filesystem::path& pasta) = 0;
    virtual bool existe(const std::filesystem::path& caminho) = 0;
    // Creates a new, empty file; nothing when the name is taken. Throws on
    // any other failure. While it is open, the clean-up that every opening
    // of the database runs leaves it alone (db::holdWhileWriting).
    virtual std::unique_ptr<ArquivoAberto> criarNovo(const std::filesystem::path& caminho, Acesso acesso) = 0;
    // Gives the file `de` the name `para` (db::publishFile). `substituir`
    // false: false (nothing changed) when `para` exists.
    virtual bool renomear(const std::filesystem::path& de, const std::filesystem::path& para, bool substituir) = 0;
    // Makes the folder's new names durable; throws when it cannot.
    virtual void sincronizarPasta(const std::filesystem::path& pasta) = 0;
    virtual void remover(const std::filesystem::path& caminho) noexcept = 0;
};

// The machine's own files.
SistemaArquivos& sistemaArquivosLocal();

// "<folder>/.<name>.tmp", or with a number before ".tmp" for the n-th try.
std::filesystem::path nomeTemporario(const std::filesystem::path& definitivo, int tentativa = 0);

// The files of one dispatch. Each is written whole under its temporary name
// and held there (open, so no clean-up takes it) until the dispatch's
// transaction has committed with the set recorded in it (pendentes(),
// db::recordPublication); only then does publicar() give the files their
// planner names. A batch that ends unpublished before that removes its
// temporaries, so the planner never receives a file of a dispatch that did
// not record its orders. After the commit nothing is removed any more: what
// publicar() could not finish stays due, and the next opening of the
// database publishes it (db::finishPendingPublications).
class LoteArquivos {
public:
    explicit LoteArquivos(SistemaArquivos& sistema = sistemaArquivosLocal()) : sistema_(sistema) {}
    ~LoteArquivos() { descartar(); }
    LoteArquivos(const LoteArquivos&) = delete;
    LoteArquivos& operator=(const LoteArquivos&) = delete;

    SistemaArquivos& sistema() { return sistema_; }
    // A complete file, synced under its temporary name.
    void preparado(std::filesystem::path temporario, std::filesystem::path definitivo, bool substituir,
                   std::unique_ptr<ArquivoAberto> arquivo);
    std::vector<db::PendingFile> pendentes() const;
    // The set is recorded in a committed transaction: from now on it is
    // published, never removed.
    void confirmado() { confirmado_ = true; }
    // Gives every file its planner name and syncs the folders; throws on the
    // first failure (the rest stays due).
    void publicar();
    const std::vector<std::filesystem::path>& publicados() const { return publicados_; }
    // Before confirmado(): removes every temporary. After it: lets the files
    // go (closes them) as they are.
    void descartar() noexcept;

private:
    struct Preparado {
        db::PendingFile arquivo;
        std::unique_ptr<ArquivoAberto> aberto;
    };
    SistemaArquivos& sistema_;
    std::vector<Preparado> preparados_;
    std::vector<std::filesystem::path> publicados_;
    bool confirmado_ = false;
};

} // namespace dispatch
