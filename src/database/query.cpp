#include "database/query.h"

#include <sqlite3.h>

#include <cctype>
#include <string_view>

#include "common/text.h"
#include "database/connection.h"
#include "database/embedded_engine.h"
#include "database/error.h"
#include "database/session.h"
#include "database/sqlite_util.h"
#include "database/transaction_state.h"

namespace db {
namespace {

// BEGIN and SAVEPOINT count as read-only for SQLite, yet outside a
// transaction they open a new one whose writes would then commit alone.
bool opensTransaction(sqlite3_stmt* stmt) {
    std::string_view sql = sqlite3_sql(stmt);
    while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front()))) sql.remove_prefix(1);
    return common::equalsIgnoringCase(sql.substr(0, 5), "BEGIN") || common::equalsIgnoringCase(sql.substr(0, 9), "SAVEPOINT");
}

// A statement that writes must not run on its own after the engine dropped
// the transaction it belongs to.
void guardWrite(const Session& session, sqlite3_stmt* stmt) {
    if (!sqlite3_stmt_readonly(stmt) || opensTransaction(stmt)) refuseWriteAfterLostTransaction(session);
}

} // namespace

Query::Query(Session& session, std::string_view sql) : session_(session), sql_(sql) {
    const embedded::Engine& engine = embedded::Engine::of(session_);
    if (const auto& pool = engine.statements()) {
        pool_ = pool;
        if ((stmt_ = pool->take(sql_))) return;
    }
    sqlite3* db = engine.handle();
    int rc = sqlite3_prepare_v2(db, sql_.c_str(), static_cast<int>(sql_.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        Error error = sqlite::lastError(db);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw error;
    }
}

Query::Query(Connection& connection, std::string_view sql) : Query(connection.session(), sql) {}

Query::~Query() {
    if (auto pool = pool_.lock()) pool->giveBack(sql_, stmt_);
    else sqlite3_finalize(stmt_);
}

bool Query::hasParam(std::string_view name) const {
    int n = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= n; ++i) {
        const char* p = sqlite3_bind_parameter_name(stmt_, i);
        if (p && common::equalsIgnoringCase(std::string_view(p).substr(1), name)) return true;
    }
    return false;
}

Query& Query::bind(std::string_view name, const Value& value) {
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    if (done_ || sqlite3_stmt_busy(stmt_)) reset();
    int n = sqlite3_bind_parameter_count(stmt_);
    bool found = false;
    for (int i = 1; i <= n; ++i) {
        const char* p = sqlite3_bind_parameter_name(stmt_, i);
        if (p && common::equalsIgnoringCase(std::string_view(p).substr(1), name)) {
            sqlite::bindValue(stmt_, i, value);
            found = true;
        }
    }
    if (!found) throw Error("Parameter '" + std::string(name) + "' not found");
    return *this;
}

std::int64_t Query::execute() {
    if (done_ || sqlite3_stmt_busy(stmt_)) reset();
    guardWrite(session_, stmt_);
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    done_ = true;
    if (rc != SQLITE_DONE) {
        Error error = sqlite::lastError(embedded::Engine::of(session_).handle());
        sqlite3_reset(stmt_);
        throw error;
    }
    return sqlite3_changes64(embedded::Engine::of(session_).handle());
}

DataSet Query::open() {
    if (done_ || sqlite3_stmt_busy(stmt_)) reset();
    guardWrite(session_, stmt_);
    // The columns are read after the first step: a kept statement that
    // another connection's schema change made the engine prepare again
    // has its new columns only then.
    int rc = sqlite3_step(stmt_);
    names_.clear();
    DataSet ds(columnNames());
    const int n = static_cast<int>(names_.size());
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt_)) {
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) row.push_back(sqlite::readColumn(stmt_, i));
        ds.appendRow(std::move(row));
    }
    done_ = true;
    if (rc != SQLITE_DONE) {
        Error error = sqlite::lastError(embedded::Engine::of(session_).handle());
        sqlite3_reset(stmt_);
        throw error;
    }
    return ds;
}

std::size_t Query::fetchAll() {
    if (done_ || sqlite3_stmt_busy(stmt_)) reset();
    guardWrite(session_, stmt_);
    rows_.clear();
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
        // Counted on the row, as open() does after its first step.
        const int n = sqlite3_data_count(stmt_);
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) row.push_back(sqlite::readColumn(stmt_, i));
        rows_.push_back(std::move(row));
    }
    done_ = true;
    if (rc != SQLITE_DONE) {
        Error error = sqlite::lastError(embedded::Engine::of(session_).handle());
        sqlite3_reset(stmt_);
        rows_.clear();
        throw error;
    }
    // Nothing of the statement stays open while the rows are used.
    sqlite3_reset(stmt_);
    fetched_ = true;
    row_ = 0;
    return rows_.size();
}

bool Query::step() {
    if (fetched_) {
        if (row_ >= rows_.size()) {
            row_ = rows_.size() + 1;
            return false;
        }
        ++row_;
        return true;
    }
    if (done_) return false;
    if (!sqlite3_stmt_busy(stmt_)) guardWrite(session_, stmt_);
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc != SQLITE_DONE) {
        Error error = sqlite::lastError(embedded::Engine::of(session_).handle());
        sqlite3_reset(stmt_);
        throw error;
    }
    return false;
}

const std::vector<std::string>& Query::columnNames() {
    if (names_.empty()) {
        int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i) names_.emplace_back(sqlite3_column_name(stmt_, i));
    }
    return names_;
}

Value Query::column(int index) const {
    if (fetched_) {
        if (row_ == 0 || row_ > rows_.size() || index < 0 || static_cast<std::size_t>(index) >= rows_[row_ - 1].size())
            return Value();
        return rows_[row_ - 1][static_cast<std::size_t>(index)];
    }
    return sqlite::readColumn(stmt_, index);
}

Value Query::column(std::string_view name) const {
    int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i)
        if (common::equalsIgnoringCase(sqlite3_column_name(stmt_, i), name)) return column(i);
    throw Error("Field '" + std::string(name) + "' not found");
}

void Query::reset() {
    sqlite3_reset(stmt_);
    done_ = false;
    fetched_ = false;
    rows_.clear();
    row_ = 0;
}

DataSet selectAll(Session& session, std::string_view sql, const std::vector<std::pair<std::string, Value>>& params) {
    Query q(session, sql);
    for (const auto& [n, v] : params) q.bind(n, v);
    return q.open();
}

std::int64_t executeSql(Session& session, std::string_view sql,
                        const std::vector<std::pair<std::string, Value>>& params) {
    Query q(session, sql);
    for (const auto& [n, v] : params) q.bind(n, v);
    return q.execute();
}

} // namespace db
