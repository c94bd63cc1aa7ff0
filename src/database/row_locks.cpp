/*
 * Locks rows by selecting their keys with the dialect's locking clause, one batch of keys per
 * statement.
 */
#include "database/row_locks.h"

#include <algorithm>
#include <string>

#include "database/dialect.h"
#include "database/key_batches.h"
#include "database/query.h"

namespace db {
namespace {

std::string lockStatement(std::string_view table, std::string_view keyColumn, std::size_t keys,
                          const std::string& forUpdate) {
    // The alias T must match the one lockRows() gives to forUpdate(), whose text is appended
    // directly and so has to bring its own leading space.
    const std::string key = "T." + std::string(keyColumn);
    return "SELECT " + key + " FROM " + std::string(table) + " T WHERE " + key + " IN " + keyParameters(keys) +
           " ORDER BY " + key + forUpdate;
}

} // namespace

void lockRows(Session& session, std::string_view table, std::string_view keyColumn, std::vector<std::int64_t> keys) {
    const std::string forUpdate = session.dialect().forUpdate("T", keyColumn);
    if (forUpdate.empty() || keys.empty()) return;
    std::sort(keys.begin(), keys.end());
    // unique() drops only equal neighbours, so it needs the sort above; the sorted list also keeps
    // the keys ascending from one batch to the next.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (std::size_t first = 0; first < keys.size(); first += kKeysPerStatement) {
        const std::size_t n = std::min(kKeysPerStatement, keys.size() - first);
        Query q(session, lockStatement(table, keyColumn, n, forUpdate));
        bindKeys(q, keys, first, n);
        // Read to the end: a row is locked when the server hands it out.
        while (q.step()) {
        }
    }
}

} // namespace db
