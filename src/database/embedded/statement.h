#pragma once
// A prepared SQLite statement behind a db::Query.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "database/backend.h"

namespace db::embedded {

class SqliteStatement : public BackendStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt);
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool bind(std::string_view name, const Value& value) override;
    bool hasParam(std::string_view name) const override;
    bool step() override;
    bool running() const override { return sqlite3_stmt_busy(stmt_) != 0; }
    void reset() override;
    bool writes() const override;
    std::int64_t changes() const override { return sqlite3_changes64(db_); }
    int columnCount() const override { return sqlite3_column_count(stmt_); }
    std::string columnName(int index) const override;
    Value column(int index) const override;

    sqlite3_stmt* handle() const { return stmt_; }
    // Ready for the next Query of the same text: not running, no bindings.
    void clear();
    // A schema change on the connection since it was prepared.
    bool expired() const { return sqlite3_expired(stmt_) != 0; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    // The parameters' names without their ':' (index i + 1), read once: SQLite
    // finds a parameter's name by walking its list, and a flow binds every
    // column of every row it writes.
    std::vector<std::string> params_;
    bool onRow_ = false;
};

} // namespace db::embedded
