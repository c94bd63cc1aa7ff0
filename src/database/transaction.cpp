#include "database/transaction.h"

#include <chrono>
#include <mutex>
#include <set>

#include "database/embedded_engine.h"
#include "database/error.h"
#include "database/sqlite_util.h"
#include "database/transaction_state.h"

namespace db {
namespace {

// Sessions with a transaction begun by a db::Transaction still running.
std::mutex& openMutex() {
    static std::mutex m;
    return m;
}
std::set<const Session*>& openTransactions() {
    static std::set<const Session*> open;
    return open;
}

void track(const Session& s, bool open) {
    std::lock_guard lock(openMutex());
    if (open) openTransactions().insert(&s);
    else openTransactions().erase(&s);
}

constexpr const char* kLostTransaction =
    "A transação foi desfeita pelo banco de dados depois de um erro anterior (disco cheio ou erro de leitura ou "
    "gravação); nada dela foi gravado.";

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

// Inside the transaction, right before COMMIT: this session's row in the main
// database takes the number of this commit. The main database is part of
// every commit then, so the row is there after the commit exactly when the
// whole transaction is.
std::int64_t writeWitness(Session& session) {
    auto& engine = embedded::Engine::of(session);
    auto& w = engine.witness();
    const std::int64_t number = w.commits + 1;
    const std::int64_t now = unixNow();
    step(engine.handle(),
         "INSERT INTO main.CONFIRMACAO_TRANSACAO (SESSAO, NUMERO, MOMENTO) VALUES (?1, ?2, ?3) "
         "ON CONFLICT(SESSAO) DO UPDATE SET NUMERO = excluded.NUMERO, MOMENTO = excluded.MOMENTO",
         w.session, number, now);
    step(engine.handle(), "DELETE FROM main.CONFIRMACAO_TRANSACAO WHERE MOMENTO < ?1", now - kWitnessKeptSeconds);
    w.commits = number;
    return number;
}

// After COMMIT failed: whether the transaction is in the database anyway.
// SQLite reports an I/O error of the folder sync that follows the commit
// point (the super-journal's deletion) although the transaction took effect;
// an error before that point rolls it back. Reading the witness row runs
// SQLite's own recovery of what a stopped commit left, so the answer is what
// the next program to open the database will see.
bool committedAnyway(Session& session, std::int64_t number, const Error& commitError) {
    sqlite3* db = embedded::Engine::of(session).handle();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT NUMERO FROM main.CONFIRMACAO_TRANSACAO WHERE SESSAO = ?1", -1, &st,
                                nullptr);
    std::int64_t found = -1;
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(st, 1, embedded::Engine::of(session).witness().session);
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) found = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw Error("Não foi possível saber se a gravação no banco de dados foi concluída: a confirmação falhou (" +
                        std::string(commitError.what()) + ") e a verificação também (" + sqlite3_errmsg(db) +
                        "). Verifique os dados antes de repetir a operação.",
                    commitError.engineMessage(), commitError.code(), commitError.nativeCode());
    return found == number;
}

} // namespace

bool transactionLost(const Session& session) {
    std::lock_guard lock(openMutex());
    return openTransactions().count(&session) > 0 && !session.inTransaction();
}

void refuseWriteAfterLostTransaction(const Session& session) {
    if (transactionLost(session)) throw Error(kLostTransaction);
}

Transaction::Transaction(Session& session) : session_(session) {
    if (!session_.inTransaction()) {
        session_.executeScript("BEGIN IMMEDIATE");
        started_ = true;
        track(session_, true);
    }
}

Transaction::~Transaction() {
    if (!started_ || finished_) return;
    track(session_, false);
    if (!session_.inTransaction()) return;
    try {
        session_.executeScript("ROLLBACK");
    } catch (const Error&) {
        // A destructor cannot report; the engine ends the transaction when
        // the session closes at the latest.
    }
}

void Transaction::commit() {
    if (!started_ || finished_) return;
    const bool lost = transactionLost(session_);
    track(session_, false);
    // Committing after the engine's own rollback would report a unit of work
    // as saved when none of it is.
    if (lost) {
        finished_ = true;
        throw Error(kLostTransaction);
    }
    const std::int64_t witness = writeWitness(session_);
    try {
        session_.executeScript("COMMIT");
    } catch (const Error& e) {
        // A commit that failed and left the transaction open (busy) is rolled
        // back by the destructor; one that ended it may have taken effect.
        if (session_.inTransaction()) throw;
        finished_ = true;
        if (committedAnyway(session_, witness, e)) return;
        throw;
    }
    finished_ = true;
}

void Transaction::rollback() {
    if (!started_ || finished_) return;
    finished_ = true;
    track(session_, false);
    if (session_.inTransaction()) session_.executeScript("ROLLBACK");
}

} // namespace db
