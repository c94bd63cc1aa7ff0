/*
 * Builds the text of parameterised inserts that carry several rows in one statement, either as one
 * VALUES list or as Oracle's INSERT ALL with an INTO clause per row. Both forms number the
 * parameters alike.
 */
#include "database/dialect.h"

namespace db {
namespace {

std::string columnList(const std::vector<std::string>& columns) {
    std::string s = " (";
    for (std::size_t i = 0; i < columns.size(); ++i) s += (i ? ", " : "") + columns[i];
    return s + ")";
}

// The counter is shared by reference and runs on across rows: with two columns, the first row
// gives (:V0, :V1) and the second (:V2, :V3).
std::string valueRow(std::size_t& parameter, std::size_t columns) {
    std::string s = "(";
    for (std::size_t c = 0; c < columns; ++c) s += (c ? ", :V" : ":V") + std::to_string(parameter++);
    return s + ")";
}

} // namespace

// The embedded engine and PostgreSQL take several rows after VALUES.
std::string Dialect::insertRows(std::string_view table, const std::vector<std::string>& columns,
                                std::size_t rows) const {
    std::string s = "INSERT INTO " + std::string(table) + columnList(columns) + " VALUES ";
    std::size_t parameter = 0;
    for (std::size_t r = 0; r < rows; ++r) s += (r ? ", " : "") + valueRow(parameter, columns.size());
    return s;
}

std::string insertAllRows(std::string_view table, const std::vector<std::string>& columns, std::size_t rows) {
    const std::string into = " INTO " + std::string(table) + columnList(columns) + " VALUES ";
    std::string s = "INSERT ALL";
    std::size_t parameter = 0;
    for (std::size_t r = 0; r < rows; ++r) s += into + valueRow(parameter, columns.size());
    // INSERT ALL needs a query and runs its INTO clauses once per row returned, so DUAL's single
    // row inserts everything once.
    return s + " SELECT 1 FROM DUAL";
}

} // namespace db
