// The embedded engine keeps the files due with a transaction in its main
// database file, which is part of every commit on a data folder (journal.h).
#include "database/embedded/engine.h"
#include "database/embedded/sqlite_util.h"
#include "database/publication_store.h"

namespace db::embedded {
namespace {

// Runs a statement of the bookkeeping tables with text binds.
void run(sqlite3* db, const char* sql, const std::vector<std::string>& texts, long long number = 0,
         bool withNumber = false) {
    // Texts fill ?1, ?2 and so on in the order given, and the number takes the next position: with
    // two texts it lands on ?3.
    sqlite3_stmt* st = nullptr;
    sqlite::check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
    int i = 1;
    for (const auto& t : texts) sqlite3_bind_text(st, i++, t.c_str(), -1, SQLITE_TRANSIENT);
    if (withNumber) sqlite3_bind_int64(st, i, number);
    int rc = sqlite3_step(st);
    // Finalized before the result is judged, so a failing step does not leak the statement.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw sqlite::lastError(db);
}

std::vector<std::vector<std::string>> rows(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite::check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
    std::vector<std::vector<std::string>> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* t = sqlite3_column_text(st, i);
            // SQL NULL becomes an empty string, so callers cannot tell the two apart.
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    // The loop stops on anything but a row; an error midway throws and the rows read so far are
    // dropped.
    if (rc != SQLITE_DONE) throw sqlite::lastError(db);
    return out;
}

// Its statements run on the session's own connection, so they belong to whatever transaction is
// open there and commit or roll back with it. The connection is borrowed: the store never closes
// it and must not outlive it.
class MainDatabaseStore : public PublicationStore {
public:
    explicit MainDatabaseStore(sqlite3* db) : db_(db) {}
    void record(const PendingFile& f) override {
        // Recording a file whose key is already there replaces the old row instead of failing.
        run(db_,
            "INSERT OR REPLACE INTO main.PUBLICACAO_PENDENTE (TEMPORARIO, DEFINITIVO, SUBSTITUIR) VALUES (?1, ?2, ?3)",
            {f.temporary.string(), f.final.string()}, f.replace ? 1 : 0, true);
    }
    void forget(const std::string& temporary) override {
        run(db_, "DELETE FROM main.PUBLICACAO_PENDENTE WHERE TEMPORARIO = ?1", {temporary});
    }
    void rememberFolder(const std::string& folder) override {
        // A folder already remembered is skipped without an error.
        run(db_, "INSERT OR IGNORE INTO main.PASTA_TEMPORARIOS (PASTA) VALUES (?1)", {folder});
    }
    std::vector<Due> due() override {
        std::vector<Due> out;
        // rows() returns text, so the flag that record() stored as 1 or 0 is compared with "1".
        for (auto& r : rows(db_, "SELECT TEMPORARIO, DEFINITIVO, SUBSTITUIR FROM main.PUBLICACAO_PENDENTE"))
            out.push_back({r[0], r[1], r[2] == "1"});
        return out;
    }
    std::vector<std::string> folders() override {
        std::vector<std::string> out;
        for (auto& r : rows(db_, "SELECT PASTA FROM main.PASTA_TEMPORARIOS")) out.push_back(r[0]);
        return out;
    }

private:
    sqlite3* db_;
};

} // namespace

std::unique_ptr<PublicationStore> publicationStore(Session& session) {
    return std::make_unique<MainDatabaseStore>(Engine::of(session).handle());
}

} // namespace db::embedded
