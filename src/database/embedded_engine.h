#pragma once
// The embedded engine's own side of a session: the SQLite connections and the
// registration of SQL functions. The public database types (Session, Query,
// DataSet, Transaction, Value) say nothing of SQLite; only the embedded
// engine's implementation, its stored routines, the schema and demo code and
// tests that stand in a stored function reach this.
#include <sqlite3.h>

#include <string>

namespace db {
class Session;

namespace embedded {

class Engine {
public:
    Engine() = default;
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of a session (every session runs on the embedded engine).
    static Engine& of(const Session& session);

    // The connection with every ERP schema attached.
    sqlite3* handle() const { return db_; }
    // The connection of the sequences (draws commit on their own).
    sqlite3* sequences() const { return sequences_; }

    using ScalarFunction = void (*)(sqlite3_context*, int, sqlite3_value**);
    // Registers (or replaces) an SQL function on the session's connection.
    // userData is what sqlite3_user_data gives the function.
    void registerFunction(const std::string& name, int nargs, ScalarFunction fn, void* userData = nullptr,
                          bool deterministic = false);

private:
    friend class db::Session;
    sqlite3* db_ = nullptr;
    sqlite3* sequences_ = nullptr;
};

} // namespace embedded
} // namespace db
