#include "console/routed/stored_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace routed {

std::string safeBaseName(std::string_view storedName) {
    auto cut = storedName.find_last_of("/\\");
    std::string_view base = cut == std::string_view::npos ? storedName : storedName.substr(cut + 1);
    std::string out;
    for (char c : base)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out.push_back(c);
    auto blank = out.find_first_not_of(' ');
    if (blank == std::string::npos) return {};
    out.erase(0, blank);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (out == "." || out == "..") return {};
    return out;
}

std::filesystem::path writeStoredFile(const std::filesystem::path& folder, std::string_view storedName,
                                      std::string_view bytes, const std::string& fallbackName) {
    std::string base = safeBaseName(storedName);
    if (base.empty()) base = fallbackName;
    auto path = folder / base;
    auto fail = [&](int err) {
        throw std::runtime_error(path.string() + ": " + std::strerror(err));
    };
    // Drop what is there first, so an existing link (another user's, in a
    // shared temporary folder) is never followed; then create afresh.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fail(errno);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            fail(err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) fail(errno);
    return path;
}

} // namespace routed
