#pragma once
// The stored routines on PostgreSQL and on the embedded engine over the same
// rows: every statement of a test runs on both sessions, and the tables they
// leave are compared as text, every row and column.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/error.h"
#include "database/session.h"
#include "support/pg_cluster.h"

namespace servertest {

using Params = std::vector<std::pair<std::string, db::Value>>;

// Rows of a select as text ("<null>" for null), labels first.
std::vector<std::string> asText(db::Session& s, const std::string& sql, const Params& params = {});

class ServerRoutines : public ::testing::Test {
protected:
    // A database of its own, with the ERP's tables and the routines, made
    // once per program; each test starts from empty tables.
    void SetUp() override;

    // Empties the routines' tables on both engines.
    void clear();
    // Runs a statement on both engines.
    void both(const std::string& sql, const Params& params = {});
    // Calls a procedure on both engines; the one error each raised, if any.
    struct Outcome {
        bool failed = false;
        std::string message;
        db::ErrorCode code = db::ErrorCode::Other;
    };
    std::pair<Outcome, Outcome> callBoth(const std::string& procedure, const std::vector<db::Value>& args);
    // A select's rows on both engines, expected equal; gives the embedded ones.
    std::vector<std::string> same(const std::string& sql, const Params& params = {});

    // Opens the server's session again: it takes ERP_SERVER_CLOCK when it
    // opens. The embedded session is opened once per test.
    void reopen();

    testsupport::PgCluster* cluster = nullptr;
    std::unique_ptr<db::Session> server, embedded;
};

} // namespace servertest
