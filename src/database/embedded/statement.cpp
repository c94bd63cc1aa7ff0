#include "database/embedded/statement.h"

#include <cctype>
#include <string_view>

#include "common/text.h"
#include "database/embedded/sqlite_util.h"

namespace db::embedded {

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {
    const int n = sqlite3_bind_parameter_count(stmt_);
    params_.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        // Unnamed parameters ("?") have no name and match none.
        const char* name = sqlite3_bind_parameter_name(stmt_, i);
        params_.emplace_back(name ? std::string_view(name).substr(1) : std::string_view());
    }
}

bool SqliteStatement::bind(std::string_view name, const Value& value) {
    bool found = false;
    for (std::size_t i = 0; i < params_.size(); ++i) {
        if (!params_[i].empty() && common::equalsIgnoringCase(params_[i], name)) {
            sqlite::bindValue(stmt_, static_cast<int>(i + 1), value);
            found = true;
        }
    }
    return found;
}

bool SqliteStatement::hasParam(std::string_view name) const {
    for (const auto& p : params_)
        if (!p.empty() && common::equalsIgnoringCase(p, name)) return true;
    return false;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    onRow_ = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return onRow_;
    Error error = sqlite::lastError(db_);
    sqlite3_reset(stmt_);
    throw error;
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    onRow_ = false;
}

void SqliteStatement::clear() {
    // A failed statement reports its error again on reset: nothing to keep
    // from that, the next run starts clean.
    reset();
    sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::writes() const {
    if (!sqlite3_stmt_readonly(stmt_)) return true;
    // BEGIN and SAVEPOINT count as read-only for SQLite, yet outside a
    // transaction they open a new one whose writes would then commit alone.
    std::string_view sql = sqlite3_sql(stmt_);
    while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front()))) sql.remove_prefix(1);
    return common::equalsIgnoringCase(sql.substr(0, 5), "BEGIN") ||
           common::equalsIgnoringCase(sql.substr(0, 9), "SAVEPOINT");
}

std::string SqliteStatement::columnName(int index) const {
    const char* name = sqlite3_column_name(stmt_, index);
    return name ? name : "";
}

Value SqliteStatement::column(int index) const {
    if (!onRow_) return Value();
    return sqlite::readColumn(stmt_, index);
}

} // namespace db::embedded
