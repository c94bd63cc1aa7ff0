#include "dispatch/arquivo_remessa.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace dispatch {
namespace {

constexpr std::size_t kFlushAt = 64 * 1024;

std::string dataArquivo(const db::DateTime& d) {
    auto p = d.parts();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", p.day, p.month, p.year);
    return buf;
}

} // namespace

ArquivoRemessa::ArquivoRemessa(ArquivoRemessa&& o) noexcept
    : fd_(o.fd_), path_(std::move(o.path_)), buffer_(std::move(o.buffer_)) {
    o.fd_ = -1;
}

ArquivoRemessa& ArquivoRemessa::operator=(ArquivoRemessa&& o) noexcept {
    if (this != &o) {
        this->~ArquivoRemessa();
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        buffer_ = std::move(o.buffer_);
        o.fd_ = -1;
    }
    return *this;
}

ArquivoRemessa::~ArquivoRemessa() {
    try {
        fechar();
    } catch (...) {
    }
}

bool ArquivoRemessa::criarNovo(const std::filesystem::path& path) {
    fechar();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw std::runtime_error("Não foi possível criar o arquivo " + path.string() + ": " + std::strerror(errno));
    }
    fd_ = fd;
    path_ = path.string();
    buffer_.clear();
    return true;
}

void ArquivoRemessa::escreverLinha(std::string_view bytes) {
    buffer_.append(bytes);
    buffer_.append("\r\n");
    if (buffer_.size() >= kFlushAt) descarregar();
}

void ArquivoRemessa::descarregar() {
    if (fd_ < 0) return;
    std::size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            buffer_.erase(0, done);
            throw std::runtime_error("Erro ao gravar o arquivo " + path_ + ": " + std::strerror(err));
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void ArquivoRemessa::fechar() {
    if (fd_ < 0) return;
    try {
        descarregar();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) throw std::runtime_error("Erro ao gravar o arquivo " + path_ + ": " + std::strerror(errno));
}

std::string criarArquivoRemessa(ArquivoRemessa& arquivo, const std::string& folder, const std::string& base,
                                const std::function<db::DateTime()>& serverNow) {
    std::filesystem::path dir(folder);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec || !std::filesystem::is_directory(dir))
            throw std::runtime_error("Não foi possível criar a pasta " + folder + ": " +
                                     (ec ? ec.message() : std::string("não é uma pasta")));
    }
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

} // namespace dispatch
