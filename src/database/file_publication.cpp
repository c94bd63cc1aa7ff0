/*
 * Moves files from temporary to final names in step with a database transaction. recordPublication
 * stores the pairs, publishFile and syncFolder make each move and its durability, and
 * publicationDone drops the rows. At opening, finishPendingPublications repeats those moves for
 * rows still due, then clears leftover temporaries from the remembered folders. A flock on the
 * open temporary, taken by holdWhileWriting and tried by removeAbandoned, keeps the clean-up off a
 * file still being written.
 */
#include "database/file_publication.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include "database/error.h"
#include "database/publication_store.h"
#include "database/session.h"

namespace db {
namespace {

namespace fs = std::filesystem;

std::runtime_error failure(const std::string& action, const fs::path& path, int error) {
    return std::runtime_error("Erro ao " + action + " " + path.string() + ": " + std::strerror(error));
}

// lstat does not follow links, so a symbolic link counts as present even when its target is
// missing.
bool present(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

bool isTemporaryName(const std::string& name) {
    // At least one character must stand between the dot and the suffix: ".a.tmp" (6) passes,
    // "..tmp" (5) does not.
    return name.size() > 5 && name.front() == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// Removes the temporary unless a live process holds it (holdWhileWriting).
void removeAbandoned(const fs::path& path) {
    // O_NONBLOCK keeps a FIFO of that name from stalling the opening, and O_NOFOLLOW refuses a
    // symbolic link.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat byFd {}, byName {};
    // unlink goes by name, so once the lock is held the name must still lead to the inode that was
    // opened.
    if (::fstat(fd, &byFd) == 0 && S_ISREG(byFd.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &byName) == 0 && byName.st_ino == byFd.st_ino && byName.st_dev == byFd.st_dev)
        ::unlink(path.c_str());
    ::close(fd);
}

} // namespace

std::unique_ptr<PublicationStore> publicationStoreOf(Session& session) {
    if (session.options().connection.empty()) return embedded::publicationStore(session);
    return odbc::publicationStore(session);
}

void recordPublication(Session& session, const std::vector<PendingFile>& files) {
    auto store = publicationStoreOf(session);
    for (const auto& f : files) store->record(f);
}

void publicationDone(Session& session, const std::vector<PendingFile>& files) noexcept {
    try {
        auto store = publicationStoreOf(session);
        for (const auto& f : files) store->forget(f.temporary.string());
    } catch (const std::exception&) {
    }
}

void registerTemporaryFolder(Session& session, const fs::path& folder) {
    if ((session.options().dataFolder.empty() && session.options().connection.empty()) || folder.empty()) return;
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    // Normalised so that "/a/./b" and "/a/b" are remembered once.
    const std::string name = (ec ? folder : absolute).lexically_normal().string();
    auto store = publicationStoreOf(session);
    for (const auto& known : store->folders())
        if (known == name) return;
    store->rememberFolder(name);
}

void finishPendingPublications(Session& session) {
    std::unique_ptr<PublicationStore> store;
    std::vector<PublicationStore::Due> rows;
    try {
        store = publicationStoreOf(session);
        rows = store->due();
    } catch (const Error& e) {
        // A server database without the tables has had no set recorded.
        if (e.code() == ErrorCode::NotFound && !session.options().connection.empty()) return;
        throw;
    }
    std::set<std::string> due;
    for (const auto& r : rows) {
        const fs::path temporary(r.temporary), final(r.final);
        // A temporary already gone is taken as renamed earlier; the folder sync and the forgetting
        // still follow.
        bool done = true;
        try {
            // A name taken by a file of someone else's: the set stays due and
            // its temporary stays.
            if (present(temporary)) done = publishFile(temporary, final, r.replace);
            // The sync comes before forget: with the row dropped first, a crash could lose the
            // rename and leave nothing to repeat it.
            if (done) syncFolder(final.parent_path());
        } catch (const std::exception&) {
            done = false;
        }
        if (!done) {
            // Keeps the clean-up below from removing a temporary whose publication must be tried
            // again.
            due.insert(r.temporary);
            continue;
        }
        try {
            store->forget(r.temporary);
        } catch (const std::exception&) {
            // A database that cannot be written now (read-only, busy): the
            // row stays and the next opening finds the file published.
        }
    }
    for (const auto& name : store->folders()) {
        const fs::path folder(name);
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) continue;
        // Names are collected first, so that nothing is unlinked while readdir walks the folder.
        std::vector<fs::path> found;
        while (const dirent* e = ::readdir(dir))
            if (isTemporaryName(e->d_name)) found.push_back(folder / e->d_name);
        ::closedir(dir);
        for (const auto& p : found)
            if (!due.count(p.string())) removeAbandoned(p);
    }
}

bool publishFile(const fs::path& from, const fs::path& to, bool replace) {
    if (replace) {
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
    } else {
        // The kernel tests the name and renames in one step; a separate check would let another
        // process take the name in between.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the no-replace rename: a hard link fails
            // the same way when the name is taken.
            if (::link(from.c_str(), to.c_str()) == 0) {
                ::unlink(from.c_str());
                return true;
            }
        }
        // errno comes from whichever call failed last, the rename or the link; both report a taken
        // name as EEXIST.
        if (errno == EEXIST) return false;
    }
    // Copied because the lstat inside present can overwrite errno.
    const int error = errno;
    if (error == ENOENT && !present(from) && present(to)) return true;
    throw failure("renomear o arquivo", from, error);
}

namespace {

void syncPath(const fs::path& p, int flags, const char* operation) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) throw failure(operation, p, errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0) throw failure(operation, p, error);
}

} // namespace

void syncFolder(const fs::path& folder) {
    // A bare file name such as "a.txt" has an empty parent path, which means the current folder.
    syncPath(folder.empty() ? fs::path(".") : folder, O_DIRECTORY, "gravar a pasta");
}

void syncFile(const fs::path& file) { syncPath(file, 0, "gravar o arquivo"); }

bool holdWhileWriting(int fd, const fs::path& path) {
    // Waits if a clean-up holds the lock; the checks below then tell whether it removed the file.
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return true; // no lock to be had here: nothing races the clean-up either
    struct stat byFd {}, byName {};
    if (::fstat(fd, &byFd) != 0) return true;
    return byFd.st_nlink > 0 && ::lstat(path.c_str(), &byName) == 0 && byName.st_ino == byFd.st_ino &&
           byName.st_dev == byFd.st_dev;
}

} // namespace db
