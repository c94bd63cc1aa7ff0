#include "database/transaction.h"

#include <mutex>
#include <set>

#include "database/error.h"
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
    "the transaction was rolled back by the database after an earlier error (disk full or I/O error); nothing of "
    "it was written";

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
    session_.executeScript("COMMIT");
    finished_ = true;
}

void Transaction::rollback() {
    if (!started_ || finished_) return;
    finished_ = true;
    track(session_, false);
    if (session_.inTransaction()) session_.executeScript("ROLLBACK");
}

} // namespace db
