#include "database/transaction.h"

#include <sqlite3.h>

#include "database/error.h"

namespace db {

Transaction::Transaction(Session& session) : session_(session) {
    if (!session_.inTransaction()) {
        session_.executeScript("BEGIN IMMEDIATE");
        started_ = true;
    }
}

Transaction::~Transaction() {
    if (started_ && !finished_) sqlite3_exec(session_.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    if (!started_ || finished_) return;
    session_.executeScript("COMMIT");
    finished_ = true;
}

void Transaction::rollback() {
    if (!started_ || finished_) return;
    finished_ = true;
    session_.executeScript("ROLLBACK");
}

} // namespace db
