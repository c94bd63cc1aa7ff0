// The commit of the embedded engine and the witness that tells a commit that
// took effect despite an error from one that did not (docs/DATABASE.md).
#include <chrono>

#include "database/embedded/engine.h"
#include "database/embedded/sqlite_util.h"

namespace db::embedded {
namespace {

// Rows of sessions that stopped committing more than a day ago go with the
// next commit of anyone, so the table keeps about one row per open session.
constexpr std::int64_t kWitnessKeptSeconds = 24 * 60 * 60;

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void step(sqlite3* db, const char* sql, std::int64_t a, std::int64_t b = 0, std::int64_t c = 0) {
    sqlite3_stmt* st = nullptr;
    sqlite::check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
    sqlite3_bind_int64(st, 1, a);
    sqlite3_bind_int64(st, 2, b);
    sqlite3_bind_int64(st, 3, c);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw sqlite::lastError(db);
}

} // namespace

// Inside the transaction, right before COMMIT: this session's row in the main
// database takes the number of this commit. The main database is part of
// every commit then, so the row is there after the commit exactly when the
// whole transaction is.
std::int64_t Engine::writeWitness() {
    const std::int64_t number = witness_.commits + 1;
    const std::int64_t now = unixNow();
    step(db_,
         "INSERT INTO main.CONFIRMACAO_TRANSACAO (SESSAO, NUMERO, MOMENTO) VALUES (?1, ?2, ?3) "
         "ON CONFLICT(SESSAO) DO UPDATE SET NUMERO = excluded.NUMERO, MOMENTO = excluded.MOMENTO",
         witness_.session, number, now);
    step(db_, "DELETE FROM main.CONFIRMACAO_TRANSACAO WHERE MOMENTO < ?1", now - kWitnessKeptSeconds);
    witness_.commits = number;
    return number;
}

// After COMMIT failed: whether the transaction is in the database anyway.
// SQLite reports an I/O error of the folder sync that follows the commit
// point (the super-journal's deletion) although the transaction took effect;
// an error before that point rolls it back. Reading the witness row runs
// SQLite's own recovery of what a stopped commit left, so the answer is what
// the next program to open the database will see.
bool Engine::committedAnyway(std::int64_t number, const Error& commitError) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT NUMERO FROM main.CONFIRMACAO_TRANSACAO WHERE SESSAO = ?1", -1, &st,
                                nullptr);
    std::int64_t found = -1;
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(st, 1, witness_.session);
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) found = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw Error("Não foi possível saber se a gravação no banco de dados foi concluída: a confirmação falhou (" +
                        std::string(commitError.what()) + ") e a verificação também (" + sqlite3_errmsg(db_) +
                        "). Verifique os dados antes de repetir a operação.",
                    commitError.engineMessage(), commitError.code(), commitError.nativeCode());
    return found == number;
}

void Engine::commit() {
    const std::int64_t witness = writeWitness();
    try {
        executeScript("COMMIT");
    } catch (const Error& e) {
        // A commit that failed and left the transaction open (busy) is rolled
        // back by its owner; one that ended it may have taken effect.
        if (inTransaction()) throw;
        if (committedAnyway(witness, e)) return;
        throw;
    }
}

} // namespace db::embedded
