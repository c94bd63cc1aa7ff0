#pragma once
// Row locks for the decisions several workstations make on the same rows.
// On a server database two dispatchers (or two imports) read the same order
// rows at once, both find them free and both go on; the unique keys catch
// only some of it, and late. Locking the rows a decision rests on makes the
// second wait until the first transaction ends, and then read what it left.
// The embedded engine has one writer at a time and needs none of it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "database/session.h"

namespace db {

// Locks, until the session's transaction ends, the rows of `table` whose
// `keyColumn` is among `keys` (code constants; the keys are bound). Keys go
// in ascending order, so that two sessions locking overlapping sets queue
// behind each other instead of deadlocking. Does nothing on an engine
// without row locks. Must run inside a transaction.
void lockRows(Session& session, std::string_view table, std::string_view keyColumn, std::vector<std::int64_t> keys);

} // namespace db
