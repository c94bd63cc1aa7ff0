#include "database/transaction.h"

#include <mutex>
#include <set>

#include "database/backend.h"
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
    "A transação foi desfeita pelo banco de dados depois de um erro anterior (disco cheio ou erro de leitura ou "
    "gravação); nada dela foi gravado.";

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
        refuseWriteAfterLostTransaction(session_);
        session_.backend().begin();
        started_ = true;
        track(session_, true);
    }
}

Transaction::~Transaction() {
    if (!started_ || finished_) return;
    track(session_, false);
    if (!session_.inTransaction()) return;
    try {
        session_.backend().rollback();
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
    try {
        session_.backend().commit();
    } catch (const Error&) {
        // A commit that failed and left the transaction open (busy) is rolled
        // back by the destructor; one that ended it is over.
        if (!session_.inTransaction()) finished_ = true;
        throw;
    }
    finished_ = true;
}

void Transaction::rollback() {
    if (!started_ || finished_) return;
    finished_ = true;
    track(session_, false);
    if (session_.inTransaction()) session_.backend().rollback();
}

} // namespace db
