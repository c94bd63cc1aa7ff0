#include "returns/return_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace returns {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "uma pasta";
    if (S_ISFIFO(mode)) return "um pipe nomeado";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "um dispositivo";
    if (S_ISSOCK(mode)) return "um socket";
    return "um arquivo especial";
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

} // namespace

std::string readReturnFile(const std::string& path) {
    // Non-blocking: opening a named pipe without a writer would otherwise
    // wait forever. The type is then taken from the opened descriptor, so
    // nothing can be swapped in between the check and the read.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) throw std::runtime_error("Não foi possível abrir o arquivo " + path + ".");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw std::runtime_error("Não foi possível ler o arquivo " + path + ".");
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error("O arquivo " + quoted(path) + " não é um arquivo comum: é " + kindOf(st.st_mode) +
                                 ".");
    const std::string tooLarge = "O arquivo " + quoted(path) + " é grande demais para um arquivo de retorno (limite de " +
                                 std::to_string(kMaxReturnFileBytes / (1024 * 1024)) + " MB).";
    if (static_cast<unsigned long long>(st.st_size) > kMaxReturnFileBytes) throw std::runtime_error(tooLarge);

    // The size is only a hint (a file still being written grows): read up
    // to one byte past the cap to tell.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("Não foi possível ler o arquivo " + path + ".");
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > kMaxReturnFileBytes) throw std::runtime_error(tooLarge);
    }
    return bytes;
}

} // namespace returns
