#pragma once
// A private PostgreSQL 15 cluster for the tests of the server engine: initdb
// in a temporary folder, a free port on 127.0.0.1, started once per test
// program and stopped when it ends. Its database ERP has orafce; the tests
// reach it through psqlODBC, as the program does.
#include <memory>
#include <string>

#include "database/session.h"

namespace testsupport {

class PgCluster {
public:
    // The program's cluster, started on first use; null when the server's
    // programs are not installed (skipReason() says what is missing). A
    // cluster that cannot start fails the test that asked.
    static PgCluster* shared();
    static const std::string& skipReason();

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

    // A login role that must give its password (every other connection is
    // trusted), for the tests of a wrong password.
    void createRoleWithPassword(const std::string& role, const std::string& password);

private:
    PgCluster() = default;
    void start();

    std::string folder_;
    std::string binaries_;
    std::string runAs_; // "runuser -u postgres -- " when the tests run as root
    int port_ = 0;
    bool running_ = false;
};

} // namespace testsupport
