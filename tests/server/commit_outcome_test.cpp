// The real outcome of a commit on the server database when its answer never
// comes back: the connection breaks after the server committed (the commit
// stands and is reported as done), before the COMMIT reached it (nothing is
// written and the commit fails), or the server refuses it (the commit fails
// with the server's error).
#include <gtest/gtest.h>

#include "database/error.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "database/transaction.h"
#include "support/cutting_proxy.h"
#include "support/pg_cluster.h"

namespace {

using testsupport::PgCluster;

class CommitOutcome : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PgCluster* cluster = PgCluster::shared();
        if (!cluster) return;
        cluster->createDatabase("confirmacao");
        auto s = db::Session::open(cluster->options("confirmacao"));
        db::createTables(s.operator*());
        s->executeScript("CREATE TABLE T_GRAVADO (ID NUMERIC PRIMARY KEY, PAR NUMERIC UNIQUE DEFERRABLE INITIALLY "
                         "DEFERRED)");
    }
    void SetUp() override {
        cluster = PgCluster::shared();
        if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
        watcher = db::Session::open(cluster->options("confirmacao"));
        watcher->executeScript("DELETE FROM T_GRAVADO");
    }
    long long rows() { return db::selectAll(*watcher, "SELECT COUNT(*) N FROM T_GRAVADO").at(0, 0).asInt(); }
    // Options of a session reaching the cluster through the relay.
    db::SessionOptions through(const testsupport::CuttingProxy& proxy) {
        auto o = cluster->options("confirmacao");
        const std::string port = "Port=" + std::to_string(cluster->port());
        o.connection.replace(o.connection.find(port), port.size(), "Port=" + std::to_string(proxy.port()));
        return o;
    }
    PgCluster* cluster = nullptr;
    std::unique_ptr<db::Session> watcher;
};

TEST_F(CommitOutcome, AnAnswerLostAfterTheServerCommittedIsACommit) {
    testsupport::CuttingProxy proxy(cluster->port());
    auto session = db::Session::open(through(proxy));
    for (int id : {1, 2}) {
        db::Transaction t(*session);
        db::executeSql(*session, "INSERT INTO T_GRAVADO (ID) VALUES (:ID)", {{"ID", db::Value(id)}});
        if (id == 2) proxy.cutAfter("COMMIT");
        EXPECT_NO_THROW(t.commit());
    }
    EXPECT_TRUE(proxy.cut());
    EXPECT_EQ(rows(), 2);
}

TEST_F(CommitOutcome, AConnectionLostBeforeTheCommitWritesNothingAndFails) {
    auto session = db::Session::open(cluster->options("confirmacao"));
    const auto pid = db::selectAll(*session, "SELECT PG_BACKEND_PID() P").at(0, 0);
    db::Transaction t(*session);
    db::executeSql(*session, "INSERT INTO T_GRAVADO (ID) VALUES (1)");
    db::selectAll(*watcher, "SELECT PG_TERMINATE_BACKEND(CAST(:P AS INTEGER), 5000)", {{"P", pid}});
    EXPECT_THROW(t.commit(), db::Error);
    EXPECT_EQ(rows(), 0);
}

TEST_F(CommitOutcome, ACommitTheServerRefusesFailsWithItsError) {
    auto session = db::Session::open(cluster->options("confirmacao"));
    db::Transaction t(*session);
    db::executeSql(*session, "INSERT INTO T_GRAVADO (ID, PAR) VALUES (1, 7)");
    db::executeSql(*session, "INSERT INTO T_GRAVADO (ID, PAR) VALUES (2, 7)"); // checked at the commit
    try {
        t.commit();
        FAIL() << "commit accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::Constraint) << e.what();
    }
    EXPECT_EQ(rows(), 0);
    // The session goes on.
    db::executeSql(*session, "INSERT INTO T_GRAVADO (ID) VALUES (3)");
    EXPECT_EQ(rows(), 1);
}

} // namespace
