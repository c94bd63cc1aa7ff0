// Statements are kept and reused by later queries of the same text, and
// sequence values are reserved in blocks: neither may change what a query
// reads or which values a draw gives.
#include <gtest/gtest.h>

#include <set>

#include "database/error.h"
#include "database/query.h"
#include "database/session.h"
#include "database/transaction.h"
#include "support/scratch_dir.h"

namespace {

std::unique_ptr<db::Session> memorySession() { return db::Session::open(db::SessionOptions{}); }

std::unique_ptr<db::Session> folderSession(const std::filesystem::path& folder) {
    db::SessionOptions o;
    o.dataFolder = folder;
    o.createMissing = true;
    return db::Session::open(o);
}

constexpr const char* kPorNumero = "SELECT OBS FROM NORVA_VEN.T WHERE ID = :ID OR :ID IS NULL ORDER BY ID";

TEST(StatementReuse, AReusedStatementStartsWithoutTheBindingsOrTheRowsOfItsLastUse) {
    auto s = memorySession();
    s->executeScript("CREATE TABLE NORVA_VEN.T (ID INTEGER PRIMARY KEY, OBS TEXT);"
                     "INSERT INTO NORVA_VEN.T VALUES (1, 'um'), (2, 'dois'), (3, 'tres');");
    {
        db::Query q(*s, kPorNumero);
        q.bind("ID", 2);
        ASSERT_TRUE(q.step()); // left in the middle of its rows
        EXPECT_EQ(q.column(0).asString(), "dois");
    }
    // The same text again: no leftover binding (null binds every row) and
    // the read starts from the first row.
    db::Query again(*s, kPorNumero);
    EXPECT_EQ(again.open().size(), 3u);

    // Two of the same text at once are two statements.
    db::Query a(*s, kPorNumero), b(*s, kPorNumero);
    a.bind("ID", 1);
    b.bind("ID", 3);
    ASSERT_TRUE(a.step());
    ASSERT_TRUE(b.step());
    EXPECT_EQ(a.column(0).asString(), "um");
    EXPECT_EQ(b.column(0).asString(), "tres");
}

TEST(StatementReuse, AKeptStatementSeesLaterSchemaChangesAndAFailedOneRunsAgain) {
    auto s = memorySession();
    s->executeScript("CREATE TABLE NORVA_VEN.T (ID INTEGER PRIMARY KEY, OBS TEXT)");
    const char* insert = "INSERT INTO NORVA_VEN.T (ID, OBS) VALUES (:ID, 'x')";
    db::executeSql(*s, insert, {{"ID", 1}});
    EXPECT_THROW(db::executeSql(*s, insert, {{"ID", 1}}), db::Error); // duplicate key
    EXPECT_EQ(db::executeSql(*s, insert, {{"ID", 2}}), 1);
    EXPECT_EQ(db::selectAll(*s, "SELECT * FROM NORVA_VEN.T ORDER BY ID").columns().size(), 2u);
    s->executeScript("ALTER TABLE NORVA_VEN.T ADD COLUMN N INTEGER DEFAULT 7");
    auto ds = db::selectAll(*s, "SELECT * FROM NORVA_VEN.T ORDER BY ID");
    EXPECT_EQ(ds.columns().size(), 3u);
    EXPECT_EQ(ds.at(1, "N").asInt(), 7);
    s->executeScript("DROP TABLE NORVA_VEN.T");
    EXPECT_THROW(db::executeSql(*s, insert, {{"ID", 3}}), db::Error);
}

TEST(StatementReuse, AQueryMayOutliveItsSession) {
    auto s = memorySession();
    auto q = std::make_unique<db::Query>(*s, "SELECT 1 FROM DUAL");
    EXPECT_TRUE(q->step());
    s.reset();
    q.reset(); // finalizes on its own, no pool left to go back to
}

TEST(StatementReuse, FetchAllCountsTheRowsAndStepsThroughThem) {
    auto s = memorySession();
    s->executeScript("CREATE TABLE NORVA_VEN.T (ID INTEGER PRIMARY KEY, OBS TEXT);"
                     "INSERT INTO NORVA_VEN.T VALUES (1, 'um'), (2, NULL), (3, 'tres');");
    db::Query q(*s, kPorNumero);
    q.bindNull("ID");
    ASSERT_EQ(q.fetchAll(), 3u);
    // The statement is not held open while the kept rows are read: a write
    // that must wait for readers goes through.
    EXPECT_EQ(db::executeSql(*s, "UPDATE NORVA_VEN.T SET OBS = 'mudou' WHERE ID = 1"), 1);
    std::vector<std::string> got;
    while (q.step()) got.push_back(q.column("OBS").isNull() ? "<null>" : q.column(0).asString());
    EXPECT_EQ(got, (std::vector<std::string>{"um", "<null>", "tres"}));
    EXPECT_FALSE(q.step());
    // Bound again, it runs again.
    q.bind("ID", 1);
    ASSERT_EQ(q.fetchAll(), 1u);
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.column(0).asString(), "mudou");

    db::Query bad(*s, "SELECT " + s->dialect().divide("ID", "0") + " FROM NORVA_VEN.T");
    EXPECT_THROW(bad.fetchAll(), db::Error);
    EXPECT_FALSE(bad.step());
}

// Kept rows are stored in fixed blocks of values; rows of three columns
// straddle the blocks' ends, and every value must read back in its place,
// copied (column) or looked at (withColumn).
TEST(StatementReuse, FetchAllKeepsManyRowsAcrossItsBlocks) {
    auto s = memorySession();
    db::Query q(*s, "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 1500) "
                    "SELECT X, 'v' || X, X * 0.5 FROM C ORDER BY X");
    ASSERT_EQ(q.fetchAll(), 1500u);
    long long expected = 0;
    int wrong = 0;
    while (q.step()) {
        ++expected;
        const bool ok = q.column(0).asInt() == expected &&
                        q.withColumn(1, [](const db::Value& v) { return v.asString(); }) ==
                            "v" + std::to_string(expected) &&
                        q.withColumn(2, [](const db::Value& v) { return v.asDouble(); }) ==
                            static_cast<double>(expected) * 0.5;
        if (!ok) ++wrong;
    }
    EXPECT_EQ(expected, 1500);
    EXPECT_EQ(wrong, 0);
    // Past the last row and outside the columns there is nothing to read.
    EXPECT_TRUE(q.column(0).isNull());
    EXPECT_TRUE(q.withColumn(0, [](const db::Value& v) { return v.isNull(); }));
}

TEST(SequenceBlocks, SessionsDrawingTogetherNeverShareAValueAndClosingLeavesNoGap) {
    testsupport::ScratchDir dir;
    std::set<std::int64_t> seen;
    {
        auto a = folderSession(dir.path());
        a->createSequence("NORVA_VEN.SQ_ROMANEIO");
        auto b = folderSession(dir.path());
        std::int64_t lastA = 0, lastB = 0;
        for (int i = 0; i < 300; ++i) {
            const std::int64_t va = a->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO");
            EXPECT_GT(va, lastA);
            lastA = va;
            EXPECT_TRUE(seen.insert(va).second) << va;
            if (i % 7 == 0) {
                const std::int64_t vb = b->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO");
                EXPECT_GT(vb, lastB);
                lastB = vb;
                EXPECT_TRUE(seen.insert(vb).second) << vb;
            }
        }
        // A value drawn inside a rolled-back transaction stays drawn.
        {
            db::Transaction t(*a);
            seen.insert(a->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"));
            t.rollback();
        }
        const std::int64_t after = a->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO");
        EXPECT_TRUE(seen.insert(after).second) << after;
        EXPECT_THROW(a->nextSequenceValue("NORVA_VEN.SQ_NADA"), db::Error);
    }
    // Both closed: what the last of them reserved and never gave out goes
    // back, so the next session follows the highest value handed out.
    auto c = folderSession(dir.path());
    EXPECT_EQ(c->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"), *seen.rbegin() + 1);
}

TEST(SequenceBlocks, OneSessionDrawsOneValueAfterAnother) {
    testsupport::ScratchDir dir;
    auto a = folderSession(dir.path());
    a->createSequence("NORVA_VEN.SQ_ROMANEIO");
    for (std::int64_t i = 1; i <= 1000; ++i) ASSERT_EQ(a->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"), i);
}

TEST(SequenceBlocks, ASessionThatDrawsOnceTakesOneValue) {
    testsupport::ScratchDir dir;
    {
        auto a = folderSession(dir.path());
        a->createSequence("NORVA_VEN.SQ_ROMANEIO");
        EXPECT_EQ(a->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"), 1);
        auto b = folderSession(dir.path());
        EXPECT_EQ(b->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"), 2);
        EXPECT_EQ(a->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"), 3);
    }
}

} // namespace
