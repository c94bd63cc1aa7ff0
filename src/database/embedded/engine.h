#pragma once
// The embedded engine: the ERP's schemas as SQLite files in one data folder
// (or in memory), attached under their names on one connection, with the
// sequences on a connection of their own and the stored routines registered
// as SQL functions and session procedures. The public database types say
// nothing of SQLite; only this folder, the schema and demo code and tests that
// stand in a stored function or look at the files reach this.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/backend.h"
#include "database/error.h"

namespace db {
class Session;
struct SessionOptions;

namespace embedded {

class SqliteStatement;

class Engine : public Backend {
public:
    Engine();
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens the folder (or memory) for the session: attaches the schemas,
    // rolls back what a stopped commit left, removes stale super-journals,
    // installs the routines and publishes the files committed transactions
    // left due. The session already holds this engine.
    void open(Session& session);

    // The engine of a session; throws when the session runs on another.
    static Engine& of(const Session& session);

    // The connection with every ERP schema attached.
    sqlite3* handle() const { return db_; }
    // The connection of the sequences (draws commit on their own).
    sqlite3* sequences() const { return sequences_; }
    const SessionOptions& options() const;

    using ScalarFunction = void (*)(sqlite3_context*, int, sqlite3_value**);
    // Registers (or replaces) an SQL function on the session's connection.
    // userData is what sqlite3_user_data gives the function.
    void registerFunction(const std::string& name, int nargs, ScalarFunction fn, void* userData = nullptr,
                          bool deterministic = false);

    // Backend
    const Dialect& dialect() const override;
    std::unique_ptr<BackendStatement> prepare(const std::string& sql) override;
    void giveBack(const std::string& sql, std::unique_ptr<BackendStatement> statement) override;
    void executeScript(const std::string& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    std::int64_t nextSequenceValue(const std::string& qualifiedName) override;
    void createSequence(const std::string& qualifiedName, std::int64_t start) override;
    DateTime now() const override;
    void callProcedure(Session& session, const std::string& qualifiedName, const std::vector<Value>& args) override;

private:
    void attachSchemas();
    void openSequences();

    // The row this session writes into the main database with every commit
    // (commit_witness.cpp): its key and the number of its last commit.
    struct Witness {
        std::int64_t session = 0;
        std::int64_t commits = 0;
    };
    std::int64_t writeWitness();
    bool committedAnyway(std::int64_t number, const Error& commitError);

    // Sequence values reserved by this session and not yet handed out: each
    // reservation is one transaction on the sequences file, in growing
    // blocks, as a database sequence with a cache.
    struct Reserved {
        std::int64_t next = 1, last = 0, block = 0;
    };
    void giveBackReservedValues() noexcept;

    const Session* session_ = nullptr;
    Witness witness_;
    sqlite3* db_ = nullptr;
    sqlite3* sequences_ = nullptr;
    // Prepared statements kept for the next Query of the same text: a flow
    // that runs a look-up per row prepares it once.
    std::unordered_multimap<std::string, std::unique_ptr<SqliteStatement>> pool_;
    // Nodes of statements taken out of the pool, reused when statements come
    // back (never more than the statements out at once).
    std::vector<decltype(pool_)::node_type> spareNodes_;
    std::map<std::string, Reserved> reserved_;
};

} // namespace embedded
} // namespace db
