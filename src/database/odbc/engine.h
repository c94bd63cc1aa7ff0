#pragma once
// The ERP's server database through unixODBC: PostgreSQL with orafce here,
// Oracle's ODBC driver in production. One connection per session, in
// autocommit outside a db::Transaction.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <optional>

#include "database/backend.h"
#include "database/odbc/handles.h"
#include "database/session.h"

namespace db {
class Session;
struct SessionOptions;

namespace odbc {

class OdbcStatement;

// The connection string with the password added, as the driver takes it;
// the password is braced so that a ';' in it cannot add a setting.
std::string connectionText(const std::string& connection, const std::string& password);

// psqlODBC must roll back only the statement that failed, not the whole
// transaction, as Oracle does (a flow that catches an error goes on inside
// its transaction): false when the connection string says otherwise.
bool statementLevelRollback(const std::string& connection);

class Engine : public Backend {
public:
    Engine();
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void open(const SessionOptions& options);

    // Which server engine answered.
    bool isPostgres() const { return postgres_; }

    const Dialect& dialect() const override;
    std::unique_ptr<BackendStatement> prepare(const std::string& sql) override;
    void giveBack(const std::string& sql, std::unique_ptr<BackendStatement> statement) override;
    void executeScript(const std::string& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }
    std::int64_t nextSequenceValue(const std::string& qualifiedName) override;
    void createSequence(const std::string& qualifiedName, std::int64_t start) override;
    DateTime now() const override;
    void callProcedure(Session& session, const std::string& qualifiedName, const std::vector<Value>& args) override;

private:
    void endTransaction(SQLSMALLINT completion);
    // The commit witness (commit_witness.cpp): this session's row of the
    // witness table takes the number of each commit inside its transaction,
    // so a commit whose answer was lost can be asked about afterwards.
    struct Witness {
        bool present = false; // the database has the table
        std::int64_t session = 0;
        std::int64_t commits = 0;
        std::int64_t serverProcess = 0; // PostgreSQL's pid of this connection
    };
    void prepareWitness();
    std::optional<std::int64_t> writeWitness();
    bool committedAnyway(std::int64_t number, const Error& commitError);
    std::optional<std::int64_t> readWitness(SQLHDBC connection) const;

    void run(const std::string& sql, const std::vector<std::pair<std::string, Value>>& params = {});

    std::unique_ptr<Handle> env_;
    std::unique_ptr<Handle> dbc_;
    bool connected_ = false;
    bool postgres_ = true;
    bool inTransaction_ = false;
    // Kept to ask a new connection what a lost commit did.
    SessionOptions options_;
    Witness witness_;
    std::unordered_multimap<std::string, std::unique_ptr<OdbcStatement>> pool_;
};

} // namespace odbc
} // namespace db
