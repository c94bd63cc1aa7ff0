#pragma once
// The engine behind a session. db::Session, db::Query, db::Transaction and
// db::Savepoint are the same on every engine and delegate here; each engine
// (the embedded SQLite files, a server reached through ODBC) implements these
// two interfaces in a folder of its own and fills db::Error with its codes.
// Only the database layer itself and tests of an engine include this.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/dialect.h"
#include "database/value.h"

namespace db {

class Session;

// One prepared statement with named parameters (":NAME", case ignored).
class BackendStatement {
public:
    virtual ~BackendStatement() = default;

    // Binds every occurrence of the name; false when the statement has no
    // such parameter. An empty text binds as null on every engine.
    virtual bool bind(std::string_view name, const Value& value) = 0;
    virtual bool hasParam(std::string_view name) const = 0;

    // Runs (on the first call) and moves to the next row: true on a row,
    // false at the end. Failures throw db::Error.
    virtual bool step() = 0;
    // Whether the statement has started and not yet been reset.
    virtual bool running() const = 0;
    // Back to the start, bindings kept.
    virtual void reset() = 0;
    // Whether running it may write (so it must not run on its own after the
    // engine dropped the transaction it belongs to).
    virtual bool writes() const = 0;
    // Rows changed by the last run.
    virtual std::int64_t changes() const = 0;

    // Columns of the result; names as the engine labels them.
    virtual int columnCount() const = 0;
    virtual std::string columnName(int index) const = 0;
    // The column of the current row; null outside a row.
    virtual Value column(int index) const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual const Dialect& dialect() const = 0;

    // A statement of this text, ready to bind and run. Statements a Query
    // gives back are kept for the next Query of the same text.
    virtual std::unique_ptr<BackendStatement> prepare(const std::string& sql) = 0;
    virtual void giveBack(const std::string& sql, std::unique_ptr<BackendStatement> statement) = 0;

    // Runs statements with no parameters (schema set-up, savepoints).
    virtual void executeScript(const std::string& sql) = 0;

    // Transactions: begin takes the write lock where the engine has one;
    // commit throws when the transaction did not take effect (and returns
    // normally when it did despite an error, if the engine can tell).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Oracle-style sequences: every draw is final, a missing sequence is an
    // error (ErrorCode::NotFound).
    virtual std::int64_t nextSequenceValue(const std::string& qualifiedName) = 0;
    virtual void createSequence(const std::string& qualifiedName, std::int64_t start) = 0;

    // The server clock (ERP_SERVER_CLOCK applies on every engine).
    virtual DateTime now() const = 0;

    // A stored procedure of the database, called with positional arguments.
    // The embedded engine keeps its procedures on the session instead and
    // knows none here.
    virtual void callProcedure(Session& session, const std::string& qualifiedName,
                               const std::vector<Value>& args) = 0;
};

} // namespace db
