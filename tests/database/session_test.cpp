/*
 * Checks what callers may rely on from a session on the embedded engine, by running SQL and
 * reading the results back. Each test opens its own session and creates the tables it needs, so
 * none depends on another's data. SQL that differs between engines is taken from the session's
 * dialect and joined into the query text. The last test alone names a data folder, one that does
 * not exist, to see the opening fail.
 */
#include <gtest/gtest.h>

#include "database/error.h"
#include "database/query.h"
#include "database/session.h"
#include "database/transaction.h"

namespace {

std::unique_ptr<db::Session> memorySession() { return db::Session::open(db::SessionOptions{}); }

TEST(Session, SchemasAreAttachedUnderTheirNames) {
    auto s = memorySession();
    s->executeScript("CREATE TABLE NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO INTEGER PRIMARY KEY, OBS TEXT)");
    // Values are matched to placeholders by name whatever the case: "id" fills :ID.
    db::executeSql(*s, "INSERT INTO NORVA_VEN.PEDIDO VALUES (:ID, :OBS)", {{"id", 7}, {"obs", "x"}});
    auto ds = db::selectAll(*s, "SELECT SEQUENCIAL_PEDIDO, OBS FROM NORVA_VEN.PEDIDO");
    ASSERT_EQ(ds.size(), 1u);
    EXPECT_EQ(ds.field("sequencial_pedido").asInt(), 7);
}

TEST(Session, SequenceDrawsSurviveRollbackAndMissingSequenceFails) {
    auto s = memorySession();
    s->createSequence("NORVA_VEN.SQ_ROMANEIO");
    s->executeScript("CREATE TABLE NORVA_VEN.T (X)");
    {
        db::Transaction t(*s);
        EXPECT_EQ(s->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"), 1);
        // The second draw happens inside the SQL itself, through the dialect's expression, and
        // takes 2 from the same sequence.
        db::executeSql(*s, "INSERT INTO NORVA_VEN.T VALUES (" + s->dialect().nextValue("NORVA_VEN.SQ_ROMANEIO") + ")");
        t.rollback();
    }
    EXPECT_EQ(db::selectAll(*s, "SELECT COUNT(*) N FROM NORVA_VEN.T").field("N").asInt(), 0);
    // The rollback removed the row but not draws 1 and 2, so 3 comes next. The name is accepted
    // with blanks around it and in lower case.
    EXPECT_EQ(s->nextSequenceValue(" norva_ven.sq_romaneio "), 3);
    EXPECT_THROW(s->nextSequenceValue("NORVA_VEN.SQ_NADA"), db::Error);
}

TEST(Session, DivisionByZeroRaisesAndEmptyTextIsNull) {
    auto s = memorySession();
    // Plain SQLite gives null for 1/0, so the error has to come from the dialect's division.
    EXPECT_THROW(db::selectAll(*s, "SELECT " + s->dialect().divide("1", "0") + " X FROM DUAL"), db::Error);
    auto ds = db::selectAll(*s, "SELECT CASE WHEN :T IS NULL THEN 1 ELSE 0 END N FROM DUAL", {{"T", ""}});
    EXPECT_EQ(ds.field("N").asInt(), 1);
    // Read back too: an expression that gives '' is null, as on Oracle.
    ds = db::selectAll(*s, "SELECT '' A, SUBSTR('abc', 5) B, COALESCE(NULL, '') C, 'x' D FROM DUAL");
    for (const char* column : {"A", "B", "C"}) EXPECT_TRUE(ds.field(column).isNull()) << column;
    EXPECT_EQ(ds.field("D"), db::Value("x"));
}

// The pieces of SQL that differ between engines, on the embedded one: only
// the first row, nulls after every value.
TEST(Session, FirstRowOnlyAndNullsLast) {
    auto s = memorySession();
    const auto& d = s->dialect();
    s->executeScript("CREATE TABLE NORVA_VEN.T (X TEXT); INSERT INTO NORVA_VEN.T VALUES ('b'), (NULL), ('a')");
    // SQLite sorts nulls first by default; with this piece the order is a, b, null.
    auto ds = db::selectAll(*s, "SELECT X FROM NORVA_VEN.T ORDER BY " + d.nullsLast("X"));
    ASSERT_EQ(ds.size(), 3u);
    EXPECT_EQ(ds.at(0, "X"), db::Value("a"));
    EXPECT_TRUE(ds.at(2, "X").isNull());
    // firstRowOnly() is joined directly to DESC, so it must bring its own leading space. Of b and
    // a in descending order, only b remains.
    ds = db::selectAll(*s, "SELECT (SELECT X FROM NORVA_VEN.T WHERE X IS NOT NULL ORDER BY X DESC" + d.firstRowOnly() +
                               ") X" + d.fromNoTable());
    EXPECT_EQ(ds.field("X"), db::Value("b"));
}

TEST(Session, ClockOverrideGivesServerDate) {
    // Set before the session is opened and cleared at the end, since the variable belongs to the
    // whole process and would reach later tests.
    setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    auto s = memorySession();
    auto ds = db::selectAll(*s, "SELECT " + s->dialect().serverNow() + " D FROM DUAL");
    EXPECT_EQ(ds.field("D").asDateTime().toIso(), "2026-12-15 10:30:00");
    unsetenv("ERP_SERVER_CLOCK");
}

TEST(Session, MissingSchemaFileIsAClearError) {
    db::SessionOptions o;
    o.dataFolder = "/nonexistent/folder";
    try {
        db::Session::open(o);
        FAIL();
    } catch (const db::Error& e) {
        // The message must name the folder, so that a user can tell which path is wrong.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/folder"), std::string::npos);
    }
}

} // namespace
