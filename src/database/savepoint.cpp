#include "database/savepoint.h"

#include "database/error.h"

namespace db {

Savepoint::Savepoint(Session& session, std::string_view name) : session_(session), name_(name) {
    session_.executeScript(session_.dialect().savepoint(name_));
}

Savepoint::~Savepoint() {
    if (done_) return;
    try {
        rollback();
    } catch (const Error&) {
        // Nothing to undo to: the engine already dropped the transaction the
        // savepoint was in (its owner learns that on commit).
    }
}

void Savepoint::release() {
    if (done_) return;
    done_ = true;
    const std::string sql = session_.dialect().releaseSavepoint(name_);
    if (!sql.empty()) session_.executeScript(sql);
}

void Savepoint::rollback() {
    if (done_) return;
    done_ = true;
    session_.executeScript(session_.dialect().rollbackToSavepoint(name_));
}

} // namespace db
