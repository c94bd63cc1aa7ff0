#include "database/embedded/journal.h"

#include <dirent.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "database/embedded/engine.h"
#include "database/session.h"

namespace db {
namespace {

namespace fs = std::filesystem;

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
    // Reading each file rolls back the journal a stopped commit left hot on
    // it (SQLite needs the super-journal for that, and deletes it with the
    // last such journal).
    std::vector<std::string> files{"main"};
    for (const auto& schema : erpSchemas()) files.push_back(schema);
    for (const auto& f : files) {
        const std::string sql = "SELECT COUNT(*) FROM " + f + ".sqlite_master";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Then the write lock of every file at once, without waiting: no commit
    // is under way anywhere, and no journal SQLite would still roll back is
    // left. What remains names a super-journal only in a journal SQLite no
    // longer takes as hot (a commit stopped before that journal was complete),
    // or in none: stale either way.
    const bool locked = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, session.options().busyTimeoutMs);
    if (!locked) return;
    supers.clear();
    journals.clear();
    list(supers, journals);
    for (const auto& name : supers) ::unlink((folder / name).c_str());
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace db
