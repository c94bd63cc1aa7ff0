#include "database/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "database/embedded_engine.h"
#include "database/session.h"

namespace db {
namespace {

namespace fs = std::filesystem;

// A journal names its super-journal in its last bytes (the name, its
// length, a checksum and the journal's magic number), so the tail is read.
constexpr off_t kJournalTail = 8192;

std::string tailOf(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    std::string out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t from = st.st_size > kJournalTail ? st.st_size - kJournalTail : 0;
        out.resize(static_cast<std::size_t>(st.st_size - from));
        const ssize_t n = ::pread(fd, out.data(), out.size(), from);
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    return out;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

void removeStaleSuperJournals(Session& session) {
    const fs::path folder = session.options().dataFolder;
    if (folder.empty()) return;
    const std::string prefix = std::string(kMainDatabaseFile) + "-mj";
    auto list = [&](std::vector<std::string>& supers, std::vector<std::string>& journals) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.rfind(prefix, 0) == 0) supers.push_back(name);
            else if (endsWith(name, "-journal")) journals.push_back(name);
        }
        ::closedir(dir);
    };
    std::vector<std::string> supers, journals;
    list(supers, journals);
    if (supers.empty()) return;

    // The write lock of every file at once, without waiting: taking it also
    // rolls back every journal left hot, which removes the super-journals
    // those journals named.
    sqlite3* db = embedded::Engine::of(session).handle();
    sqlite3_busy_timeout(db, 0);
    const bool locked = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, session.options().busyTimeoutMs);
    if (!locked) return;
    supers.clear();
    journals.clear();
    list(supers, journals);
    std::vector<std::string> tails;
    for (const auto& j : journals) tails.push_back(tailOf(folder / j));
    for (const auto& name : supers) {
        bool named = false;
        for (const auto& t : tails) named = named || t.find(name) != std::string::npos;
        if (!named) ::unlink((folder / name).c_str());
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace db
