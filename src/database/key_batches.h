#pragma once
// Statements over many keys at once: `IN (:K0, :K1, …)` with a few hundred
// keys each, where a statement per key would cost a round trip per key to a
// server database.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/query.h"

namespace db {

// Keys per statement: a few statements for thousands of orders, and well
// under Oracle's limit of 1,000 expressions in one IN list.
inline constexpr std::size_t kKeysPerStatement = 500;

// "(:K0, :K1, …)" for n keys.
inline std::string keyParameters(std::size_t n) {
    std::string s = "(";
    for (std::size_t i = 0; i < n; ++i) s += (i ? ", :K" : ":K") + std::to_string(i);
    return s + ")";
}

// Binds keys[first], keys[first + 1]… to :K0, :K1… for n keys.
inline void bindKeys(Query& q, const std::vector<std::int64_t>& keys, std::size_t first, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) q.bind("K" + std::to_string(i), Value(static_cast<long long>(keys[first + i])));
}

} // namespace db
