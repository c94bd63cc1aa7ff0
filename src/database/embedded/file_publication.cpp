/*
 * Moves finished files from temporary names to final ones in step with the database.
 * recordPublication notes each file on the session's connection, publishFile renames it, and
 * publicationDone drops the note. Whatever a stopped program left noted is carried out by
 * finishPendingPublications when a session opens, after createBookkeeping has made the tables.
 * That pass then sweeps the registered folders for temporaries that are neither due nor locked.
 * Writer and sweep meet on the file's flock: holdWhileWriting takes it, and removeAbandoned
 * deletes only what it can lock.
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

#include "database/embedded/engine.h"
#include "database/session.h"
#include "database/embedded/sqlite_util.h"

namespace db {
namespace {

namespace fs = std::filesystem;

std::runtime_error failure(const std::string& action, const fs::path& path, int error) {
    return std::runtime_error("Erro ao " + action + " " + path.string() + ": " + std::strerror(error));
}

sqlite3* handleOf(Session& session) { return embedded::Engine::of(session).handle(); }

// Runs a statement of the bookkeeping tables with text binds.
void run(sqlite3* db, const char* sql, const std::vector<std::string>& texts, long long number = 0,
         bool withNumber = false) {
    sqlite3_stmt* st = nullptr;
    sqlite::check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
    int i = 1;
    for (const auto& t : texts) sqlite3_bind_text(st, i++, t.c_str(), -1, SQLITE_TRANSIENT);
    // The number takes the index after the last text: with two texts it is ?3.
    if (withNumber) sqlite3_bind_int64(st, i, number);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw sqlite::lastError(db);
}

// Reads the whole result and finalizes before returning, so callers can delete from the same table
// while looping. NULL becomes an empty string.
std::vector<std::vector<std::string>> rows(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite::check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
    std::vector<std::vector<std::string>> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* t = sqlite3_column_text(st, i);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw sqlite::lastError(db);
    return out;
}

// lstat does not follow links, so a dangling symbolic link still counts as a taken name.
bool present(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// At least one character must stand between the dot and the suffix: ".a.tmp" (6) matches, "..tmp"
// (5) does not.
bool isTemporaryName(const std::string& name) {
    return name.size() > 5 && name.front() == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// Removes the temporary unless a live process holds it (holdWhileWriting).
void removeAbandoned(const fs::path& path) {
    // O_NONBLOCK keeps a FIFO with a matching name from hanging the sweep, and O_NOFOLLOW refuses
    // symbolic links.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat byFd {}, byName {};
    // The name is compared with the open file after locking, because it may have come to mean
    // another file since the open. The unlink happens with the lock still held, so a writer
    // waiting in holdWhileWriting wakes to find its file gone.
    if (::fstat(fd, &byFd) == 0 && S_ISREG(byFd.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &byName) == 0 && byName.st_ino == byFd.st_ino && byName.st_dev == byFd.st_dev)
        ::unlink(path.c_str());
    ::close(fd);
}

} // namespace

// Inside an open transaction these rows commit or roll back with it, so a rolled-back transaction
// leaves no file due.
void recordPublication(Session& session, const std::vector<PendingFile>& files) {
    sqlite3* db = handleOf(session);
    for (const auto& f : files)
        run(db,
            "INSERT OR REPLACE INTO main.PUBLICACAO_PENDENTE (TEMPORARIO, DEFINITIVO, SUBSTITUIR) VALUES (?1, ?2, ?3)",
            {f.temporary.string(), f.final.string()}, f.replace ? 1 : 0, true);
}

// A failed delete is harmless: the next opening finds the temporary gone and drops the row then.
void publicationDone(Session& session, const std::vector<PendingFile>& files) noexcept {
    try {
        sqlite3* db = handleOf(session);
        for (const auto& f : files)
            run(db, "DELETE FROM main.PUBLICACAO_PENDENTE WHERE TEMPORARIO = ?1", {f.temporary.string()});
    } catch (const std::exception&) {
    }
}

void registerTemporaryFolder(Session& session, const fs::path& folder) {
    if (session.options().dataFolder.empty() || folder.empty()) return;
    sqlite3* db = handleOf(session);
    std::error_code ec;
    // Stored absolute because a later session may start in another working directory: "out/./tmp"
    // under /srv becomes "/srv/out/tmp".
    const fs::path absolute = fs::absolute(folder, ec);
    const std::string name = (ec ? folder : absolute).lexically_normal().string();
    sqlite3_stmt* st = nullptr;
    // Looking first spares a known folder the write lock. The insert still ignores duplicates, as
    // another session may add the same folder in between.
    sqlite::check(db, sqlite3_prepare_v2(db, "SELECT 1 FROM main.PASTA_TEMPORARIOS WHERE PASTA = ?1", -1, &st,
                                         nullptr));
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW) return;
    if (rc != SQLITE_DONE) throw sqlite::lastError(db);
    run(db, "INSERT OR IGNORE INTO main.PASTA_TEMPORARIOS (PASTA) VALUES (?1)", {name});
}

void finishPendingPublications(Session& session) {
    sqlite3* db = handleOf(session);
    // Temporaries still owed, as the recorded text; the sweep below compares paths with them as
    // text and leaves them alone.
    std::set<std::string> due;
    for (const auto& r : rows(db, "SELECT TEMPORARIO, DEFINITIVO, SUBSTITUIR FROM main.PUBLICACAO_PENDENTE")) {
        const fs::path temporary(r[0]), final(r[1]);
        const bool replace = r[2] == "1";
        bool done = true;
        try {
            // A name taken by a file of someone else's: the set stays due and
            // its temporary stays.
            if (present(temporary)) done = publishFile(temporary, final, replace);
            // The rename must reach the disk before the row goes, or a power cut could lose both.
            if (done) syncFolder(final.parent_path());
        } catch (const std::exception&) {
            done = false;
        }
        if (!done) {
            due.insert(r[0]);
            continue;
        }
        try {
            run(db, "DELETE FROM main.PUBLICACAO_PENDENTE WHERE TEMPORARIO = ?1", {r[0]});
        } catch (const std::exception&) {
            // A database that cannot be written now (read-only, busy): the
            // row stays and the next opening finds the file published.
        }
    }
    for (const auto& r : rows(db, "SELECT PASTA FROM main.PASTA_TEMPORARIOS")) {
        const fs::path folder(r[0]);
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) continue;
        // Names are gathered first, so nothing is unlinked while the directory is being read.
        std::vector<fs::path> found;
        while (const dirent* e = ::readdir(dir))
            if (isTemporaryName(e->d_name)) found.push_back(folder / e->d_name);
        ::closedir(dir);
        for (const auto& p : found)
            if (!due.count(p.string())) removeAbandoned(p);
    }
}

// Returns false only when replace is off and the name is taken; other failures throw.
bool publishFile(const fs::path& from, const fs::path& to, bool replace) {
    if (replace) {
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
    } else {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the no-replace rename: a hard link fails
            // the same way when the name is taken.
            if (::link(from.c_str(), to.c_str()) == 0) {
                ::unlink(from.c_str());
                return true;
            }
        }
        // Reads errno from the rename or, after the fallback, from the link.
        if (errno == EEXIST) return false;
    }
    // Saved before present(), whose lstat can overwrite errno.
    const int error = errno;
    // Source gone and target there means the move has already happened, for instance by another
    // session opening the same folder.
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
    // A bare file name has an empty parent path, which means the current folder.
    syncPath(folder.empty() ? fs::path(".") : folder, O_DIRECTORY, "gravar a pasta");
}

void syncFile(const fs::path& file) { syncPath(file, 0, "gravar o arquivo"); }

bool holdWhileWriting(int fd, const fs::path& path) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return true; // no lock to be had here: nothing races the clean-up either
    struct stat byFd {}, byName {};
    if (::fstat(fd, &byFd) != 0) return true;
    // False means the sweep removed or something replaced the file before the lock was won, so
    // what is written to fd would not appear under path.
    return byFd.st_nlink > 0 && ::lstat(path.c_str(), &byName) == 0 && byName.st_ino == byFd.st_ino &&
           byName.st_dev == byFd.st_dev;
}

} // namespace db
