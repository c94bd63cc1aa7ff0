#include "database/row_locks.h"

#include <algorithm>
#include <string>

#include "database/dialect.h"
#include "database/query.h"

namespace db {
namespace {

// Keys per statement: a few round trips for thousands of orders, and well
// under Oracle's limit of 1,000 expressions in one IN list.
constexpr std::size_t kKeysPerStatement = 500;

std::string lockStatement(std::string_view table, std::string_view keyColumn, std::size_t keys,
                          const std::string& forUpdate) {
    const std::string key = "T." + std::string(keyColumn);
    std::string sql = "SELECT " + key + " FROM " + std::string(table) + " T WHERE " + key + " IN (";
    for (std::size_t i = 0; i < keys; ++i) sql += (i ? ", :K" : ":K") + std::to_string(i);
    return sql + ") ORDER BY " + key + forUpdate;
}

} // namespace

void lockRows(Session& session, std::string_view table, std::string_view keyColumn, std::vector<std::int64_t> keys) {
    const std::string forUpdate = session.dialect().forUpdate("T", keyColumn);
    if (forUpdate.empty() || keys.empty()) return;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (std::size_t first = 0; first < keys.size(); first += kKeysPerStatement) {
        const std::size_t n = std::min(kKeysPerStatement, keys.size() - first);
        Query q(session, lockStatement(table, keyColumn, n, forUpdate));
        for (std::size_t i = 0; i < n; ++i)
            q.bind("K" + std::to_string(i), Value(static_cast<long long>(keys[first + i])));
        // Read to the end: a row is locked when the server hands it out.
        while (q.step()) {
        }
    }
}

} // namespace db
