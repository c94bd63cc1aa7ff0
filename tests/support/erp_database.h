#pragma once
// The ERP database of a test, on the engine the run tests. By default the
// embedded engine: in memory, or a data folder when the test needs several
// sessions or the command line. When the environment names the run's
// PostgreSQL cluster (ROTEIRIZACAO_TESTE_PG, support/pg_cluster.h) it is a
// fresh database of that server, copied from the template that already holds
// the schema and the stored routines, and dropped when the test is done.
// Every flow test gets its database here, so the same test runs on both.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "database/error.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"

namespace testsupport {

class ScratchDir;

// Whether this run's flow tests go to the server database.
bool onServerEngine();

class ErpDatabase {
public:
    // In memory on the embedded engine: the database lives in its one
    // session (session()).
    ErpDatabase();
    // In a data folder on the embedded engine, created with the schema, for
    // several sessions and the command line.
    explicit ErpDatabase(const std::filesystem::path& folder);
    ~ErpDatabase();
    ErpDatabase(const ErpDatabase&) = delete;
    ErpDatabase& operator=(const ErpDatabase&) = delete;

    bool onServer() const { return !serverName_.empty(); }

    // A session kept open as long as the database (opened on first use).
    db::Session& session();
    // Closes it (a test that must leave the database to other processes).
    void closeSession() { session_.reset(); }
    // Another session on the same database; refused for one in memory.
    db::SessionOptions options() const;
    std::unique_ptr<db::Session> open() const;

    // How the command line finds this database: its arguments ("--banco
    // DIR ", or nothing on the server, where it refuses --banco) and the
    // environment before the command ("ROTEIRIZACAO_CONFIG=FILE " naming a
    // 0600 settings file with CONEXAO=, or nothing).
    std::string cliArguments() const;
    std::string cliEnvironment() const;

private:
    void createOnServer();

    std::filesystem::path folder_;
    std::string serverName_;
    db::SessionOptions server_;
    std::unique_ptr<ScratchDir> settingsDir_;
    std::string settingsFile_;
    std::unique_ptr<db::Session> session_;
};

// A fresh ERP database of the engine under test and its one session (in
// memory on the embedded engine); a server database is dropped when the
// program ends.
std::unique_ptr<db::Session> openErpSession();
// The ERP schema on a session of the given options (an embedded folder the
// test chose): for the tests of the embedded engine itself.
std::unique_ptr<db::Session> openErpSession(const db::SessionOptions& options);

// Makes `company` the session's current company as the ERP does, through
// its stored procedure, so the database's own routines see it on either
// engine (on the server they read it from the database session).
inline void selectCompany(db::Session& session, std::int64_t company) {
    session.callProcedure("NORVA.PKG_NORVA.SET_EMPRESA", {db::Value(company)});
}

// Makes every insert into `table` ("SCHEMA.TABLE") fail with `message`, or
// only those whose new row meets `condition` (SQL on NEW.<column>): the
// database refusing a write, written as a trigger of the engine under test.
void refuseInserts(db::Session& session, const std::string& table, const std::string& message,
                   const std::string& condition = {});
// How the engine under test words an error a statement raised with `text`
// (the server puts its severity first).
std::string engineError(const std::string& text);
// The engine's own text for a division by zero.
std::string divisionByZero();

// Sets ERP_SERVER_CLOCK to `iso` ("2026-12-15 10:00:00") for a session
// already open: a server session takes the clock when it opens, so it is
// told again; the embedded engine reads the variable each time.
void setServerClock(db::Session& session, const std::string& iso);

// For the test mains: skips the whole program on a server run without
// PostgreSQL, saying what is missing.
::testing::Environment* serverEngineEnvironment();

} // namespace testsupport
