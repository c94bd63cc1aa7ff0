#include "dispatch/arquivos.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace dispatch {
namespace {

namespace fs = std::filesystem;

std::runtime_error falha(const std::string& acao, const fs::path& caminho, int erro) {
    return std::runtime_error("Erro ao " + acao + " o arquivo " + caminho.string() + ": " + std::strerror(erro));
}

class ArquivoLocal : public ArquivoAberto {
public:
    ArquivoLocal(int fd, fs::path caminho) : fd_(fd), caminho_(std::move(caminho)) {}
    ~ArquivoLocal() override {
        if (fd_ >= 0) ::close(fd_);
    }
    void escrever(std::string_view bytes) override {
        std::size_t feito = 0;
        while (feito < bytes.size()) {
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
        fd_ = -1;
        if (rc != 0) throw falha("gravar", caminho_, errno);
    }

private:
    int fd_;
    fs::path caminho_;
};

// The folder's entry of a renamed file reaches the disk with the folder.
void sincronizarPasta(const fs::path& pasta) {
    int fd = ::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class SistemaLocal : public SistemaArquivos {
public:
    void criarPastas(const fs::path& pasta) override {
        std::error_code ec;
        if (fs::is_directory(pasta, ec)) return;
        fs::create_directories(pasta, ec);
        if (ec || !fs::is_directory(pasta))
            throw std::runtime_error("Não foi possível criar a pasta " + pasta.string() + ": " +
                                     (ec ? ec.message() : std::string("não é uma pasta")));
    }
    bool existe(const fs::path& caminho) override {
        std::error_code ec;
        return fs::symlink_status(caminho, ec).type() != fs::file_type::not_found && !ec;
    }
    std::unique_ptr<ArquivoAberto> criarNovo(const fs::path& caminho) override {
        int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) return nullptr;
            throw std::runtime_error("Não foi possível criar o arquivo " + caminho.string() + ": " +
                                     std::strerror(errno));
        }
        return std::make_unique<ArquivoLocal>(fd, caminho);
    }
    bool renomear(const fs::path& de, const fs::path& para, bool substituir) override {
        if (substituir) {
            if (::rename(de.c_str(), para.c_str()) != 0) throw falha("renomear", de, errno);
        } else if (::renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, para.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) return false;
            // A file system without the no-replace rename: a hard link
            // fails the same way when the name is taken.
            if (errno != EINVAL && errno != ENOSYS) throw falha("renomear", de, errno);
            if (::link(de.c_str(), para.c_str()) != 0) {
                if (errno == EEXIST) return false;
                throw falha("renomear", de, errno);
            }
            ::unlink(de.c_str());
        }
        sincronizarPasta(para.parent_path());
        return true;
    }
    void remover(const fs::path& caminho) noexcept override { ::unlink(caminho.c_str()); }
};

} // namespace

SistemaArquivos& sistemaArquivosLocal() {
    static SistemaLocal local;
    return local;
}

fs::path nomeTemporario(const fs::path& definitivo, int tentativa) {
    std::string nome = "." + definitivo.filename().string();
    if (tentativa > 0) {
        nome += '.';
        nome += std::to_string(tentativa);
    }
    nome += ".tmp";
    return definitivo.parent_path() / nome;
}

void LoteArquivos::descartar() noexcept {
    for (const auto& p : publicados_) sistema_.remover(p);
    publicados_.clear();
}

} // namespace dispatch
