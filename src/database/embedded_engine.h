#pragma once
// The embedded engine's own side of a session: the SQLite connections and the
// registration of SQL functions. The public database types (Session, Query,
// DataSet, Transaction, Value) say nothing of SQLite; only the embedded
// engine's implementation, its stored routines, the schema and demo code and
// tests that stand in a stored function reach this.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace db {
class Session;

namespace embedded {

// Prepared statements of the session kept for the next Query of the same
// text: a flow that runs a look-up per row prepares it once. Queries hold
// the pool weakly, so one that outlives its session just finalizes.
class StatementPool {
public:
    explicit StatementPool(sqlite3* db) : db_(db) {}
    ~StatementPool();
    StatementPool(const StatementPool&) = delete;
    StatementPool& operator=(const StatementPool&) = delete;
    // A ready statement of this text (no bindings, not running), or null.
    sqlite3_stmt* take(const std::string& sql);
    // Keeps the statement for reuse (reset, bindings cleared), or
    // finalizes it when the pool is full.
    void giveBack(const std::string& sql, sqlite3_stmt* stmt);

private:
    sqlite3* db_;
    std::unordered_multimap<std::string, sqlite3_stmt*> free_;
};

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

    const std::shared_ptr<StatementPool>& statements() const { return statements_; }

    // Sequence values reserved by this session and not yet handed out: each
    // reservation is one transaction on the sequences file, in growing
    // blocks, as a database sequence with a cache.
    struct Reserved {
        std::int64_t next = 1, last = 0, block = 0;
    };

    // The row this session writes into the main database with every commit
    // (commit_witness.h): its key and the number of its last commit.
    struct Witness {
        std::int64_t session = 0;
        std::int64_t commits = 0;
    };
    Witness& witness() { return witness_; }

private:
    friend class db::Session;
    Witness witness_;
    sqlite3* db_ = nullptr;
    sqlite3* sequences_ = nullptr;
    std::shared_ptr<StatementPool> statements_;
    std::map<std::string, Reserved> reserved_;
};

} // namespace embedded
} // namespace db
