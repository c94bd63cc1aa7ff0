#pragma once
// A private PostgreSQL 15 cluster for the tests of the server engine: initdb
// in a temporary folder, a free port on 127.0.0.1, orafce, reached through
// psqlODBC as the program reaches it.
//
// Two ways to have one:
// - a program of its own: started on first use, stopped when the program
//   ends (the server engine's own tests);
// - the test run's: `pg_cluster_teste iniciar FILE` starts it once for the
//   whole run with the ERP's template database, and writes into FILE where it
//   listens; every program whose environment names FILE in
//   ROTEIRIZACAO_TESTE_PG attaches to it, and `pg_cluster_teste parar FILE`
//   stops it and removes its folder.
#include <memory>
#include <string>

#include "database/session.h"

namespace testsupport {

// The environment variable naming the run's cluster file.
inline constexpr const char* kRunClusterVariable = "ROTEIRIZACAO_TESTE_PG";
// The run's template: schema and stored routines installed once.
inline constexpr const char* kTemplateDatabase = "erp_modelo";

class PgCluster {
public:
    // The run's cluster when ROTEIRIZACAO_TESTE_PG names one, else the
    // program's own, started on first use; null when the server's programs
    // are not installed (skipReason() says what is missing). A cluster that
    // cannot start, or a run's cluster that is not there, fails the test that
    // asked.
    static PgCluster* shared();
    static const std::string& skipReason();

    // The run's cluster: started (a cluster an interrupted run left behind
    // is stopped first) with the template, its place written into `file`.
    // Without PostgreSQL installed the file says so and the tests that need
    // it are skipped with that reason.
    static void startForRun(const std::string& file);
    static void stopForRun(const std::string& file);

    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    int port() const { return port_; }
    // ODBC connection string of a database of the cluster (no password:
    // the cluster trusts 127.0.0.1).
    std::string connection(const std::string& database = "erp") const;
    // Session options for the database.
    db::SessionOptions options(const std::string& database = "erp") const;

    // A new empty database with orafce, for a test that needs its own.
    void createDatabase(const std::string& name);
    // A new database copied from the run's template: the whole ERP schema and
    // routines at the cost of a file copy.
    void createFromTemplate(const std::string& name);
    // Drops the database, ending the sessions still connected to it.
    void dropDatabase(const std::string& name);

    // A login role that must give its password (every other connection is
    // trusted), for the tests of a wrong password.
    void createRoleWithPassword(const std::string& role, const std::string& password);

private:
    PgCluster() = default;
    void start();
    void writeRunFile(const std::string& file) const;
    static std::unique_ptr<PgCluster> attach(const std::string& file);

    std::string folder_;
    std::string binaries_;
    std::string runAs_; // "runuser -u postgres -- " when the tests run as root
    int port_ = 0;
    bool running_ = false;
    bool owned_ = true; // false for the run's cluster: another program stops it
};

} // namespace testsupport
