#pragma once
// Whether the transaction a db::Transaction began on a session is gone
// without its owner ending it: SQLite rolls the whole transaction back by
// itself after a full disk or an I/O error in the middle of a statement, and
// the statements a flow runs after catching that error would otherwise each
// commit on their own, half of a unit of work reaching the files.
#include "database/session.h"

namespace db {

bool transactionLost(const Session& session);

// Refuses a statement that would write outside the lost transaction.
void refuseWriteAfterLostTransaction(const Session& session);

} // namespace db
