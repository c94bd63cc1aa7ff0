#pragma once
// The files a dispatch writes go through this seam, so a full disk, a failed
// sync or a refused rename can be made to happen in tests, and so every
// planner file reaches the export folder only whole: it is written under a
// temporary name the planners ignore (a leading dot and ".tmp"), synced to
// the disk, and only then renamed to its planner name.
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace dispatch {

// A file open for writing. Every call either does all it says or throws an
// error whose message names the file and the cause.
class ArquivoAberto {
public:
    virtual ~ArquivoAberto() = default;
    virtual void escrever(std::string_view bytes) = 0;
    // The bytes written so far are on the disk (fsync).
    virtual void sincronizar() = 0;
    virtual void fechar() = 0;
};

class SistemaArquivos {
public:
    virtual ~SistemaArquivos() = default;
    // Creates the folder with its missing parents; throws when it cannot.
    virtual void criarPastas(const std::filesystem::path& pasta) = 0;
    virtual bool existe(const std::filesystem::path& caminho) = 0;
    // Creates a new, empty file; nothing when the name is taken. Throws on
    // any other failure.
    virtual std::unique_ptr<ArquivoAberto> criarNovo(const std::filesystem::path& caminho) = 0;
    // Gives the file `de` the name `para` and makes the new name durable.
    // `substituir` false: false (nothing changed) when `para` exists.
    virtual bool renomear(const std::filesystem::path& de, const std::filesystem::path& para, bool substituir) = 0;
    virtual void remover(const std::filesystem::path& caminho) noexcept = 0;
};

// The machine's own files.
SistemaArquivos& sistemaArquivosLocal();

// "<folder>/.<name>.tmp", or with a number before ".tmp" for the n-th try.
std::filesystem::path nomeTemporario(const std::filesystem::path& definitivo, int tentativa = 0);

// The files one dispatch has published. Unless the dispatch keeps them
// (manter(), once its orders are recorded), they are removed again when the
// batch ends, so the planner never receives a file set of a dispatch that
// failed half-way.
class LoteArquivos {
public:
    explicit LoteArquivos(SistemaArquivos& sistema = sistemaArquivosLocal()) : sistema_(sistema) {}
    ~LoteArquivos() { descartar(); }
    LoteArquivos(const LoteArquivos&) = delete;
    LoteArquivos& operator=(const LoteArquivos&) = delete;

    SistemaArquivos& sistema() { return sistema_; }
    void publicado(const std::filesystem::path& caminho) { publicados_.push_back(caminho); }
    const std::vector<std::filesystem::path>& publicados() const { return publicados_; }
    // Removes every file published so far.
    void descartar() noexcept;
    // The dispatch is complete: its files stay.
    void manter() { publicados_.clear(); }

private:
    SistemaArquivos& sistema_;
    std::vector<std::filesystem::path> publicados_;
};

} // namespace dispatch
