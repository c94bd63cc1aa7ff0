// The server engine through ODBC, on a private PostgreSQL cluster: what the
// flows rely on from any engine (typed binds, '' as null, upper-case labels,
// transactions, statement-level rollback, errors by kind, the lock time-out,
// sequences and the clock).
#include <gtest/gtest.h>

#include <cstdlib>

#include "database/error.h"
#include "database/odbc/engine.h"
#include "database/odbc/handles.h"
#include "database/odbc/statement.h"
#include "database/query.h"
#include "database/savepoint.h"
#include "database/session.h"
#include "database/transaction.h"
#include "support/pg_cluster.h"

namespace {

using testsupport::PgCluster;

// ODBC binds by position, so the names come back in marker order and a name used twice is listed
// twice: two uses of :A give two question marks and the names A, A.
TEST(OdbcMarkers, NamedParametersBecomePositional) {
    // Colons inside quotes, comments and casts stay as they are. Both 10:30 and = :1 have digits
    // after the colon; what stands before it differs, and only the second is a parameter.
    struct Case {
        const char* sql;
        const char* expected;
        std::vector<std::string> names;
    } cases[] = {
        {"SELECT :A, :b FROM T", "SELECT ?, ? FROM T", {"A", "B"}},
        {"WHERE X = :A OR Y = :A", "WHERE X = ? OR Y = ?", {"A", "A"}},
        {"SELECT ':A', \"x:B\" FROM T WHERE C = :C", "SELECT ':A', \"x:B\" FROM T WHERE C = ?", {"C"}},
        {"SELECT 'it''s :A' || :B", "SELECT 'it''s :A' || ?", {"B"}},
        {"SELECT X::INT, :N_1 -- :C\n/* :D */", "SELECT X::INT, ? -- :C\n/* :D */", {"N_1"}},
        {"SELECT 10:30", "SELECT 10:30", {}},
        {"WHERE K = :1 AND (C = :2)", "WHERE K = ? AND (C = ?)", {"1", "2"}},
    };
    for (const auto& c : cases) {
        const auto m = db::odbc::positionalMarkers(c.sql);
        EXPECT_EQ(m.sql, c.expected) << c.sql;
        EXPECT_EQ(m.names, c.names) << c.sql;
    }
}

TEST(OdbcConnection, PasswordIsBracedAndProtocolChecked) {
    // An empty password adds no PWD entry at all, which leaves the data source's own settings in
    // force.
    EXPECT_EQ(db::odbc::connectionText("ERP", ""), "DSN=ERP");
    // The braces keep the semicolon from ending the value, and a closing brace inside is doubled:
    // a;b}c becomes {a;b}}c}.
    EXPECT_EQ(db::odbc::connectionText("Driver=X;Server=h", "a;b}c"), "Driver=X;Server=h;PWD={a;b}}c}");
    // The digit after the dash is the rollback level, where 2 means per statement. The keyword is
    // found in any case and with spaces around the equals sign.
    EXPECT_TRUE(db::odbc::statementLevelRollback("Driver=X;protocol = 7.4-2;"));
    EXPECT_FALSE(db::odbc::statementLevelRollback("Driver=X;Protocol=7.4-1"));
}

TEST(OdbcErrors, DriverPrefixesGoAndKindsFollowTheStateOrOracleNumber) {
    EXPECT_EQ(db::odbc::withoutDriverPrefixes("[unixODBC][Oracle][ODBC][Ora]ORA-00942: table or view does not exist\n"),
              "ORA-00942: table or view does not exist");
    // The driver's own closing line goes too, along with the semicolon and line break before it,
    // so only the server's text is left.
    EXPECT_EQ(db::odbc::withoutDriverPrefixes(
                  "ERROR: duplicate key value violates unique constraint \"t_pkey\";\nError while executing the query"),
              "ERROR: duplicate key value violates unique constraint \"t_pkey\"");
    // Where the state is the general HY000, the ORA- number in the message decides the kind. A
    // known state decides by itself, and an error outside the named kinds, such as division by
    // zero, is Other.
    struct Case {
        const char* state;
        const char* message;
        db::ErrorCode code;
    } cases[] = {
        {"23505", "ERROR: duplicate key", db::ErrorCode::Constraint},
        {"HY000", "ORA-00001: unique constraint (NORVA.PK) violated", db::ErrorCode::Constraint},
        {"55P03", "ERROR: canceling statement due to lock timeout", db::ErrorCode::Busy},
        {"HY000", "ORA-30006: resource busy; acquire with WAIT timeout expired", db::ErrorCode::Busy},
        {"53100", "ERROR: could not extend file", db::ErrorCode::DiskFull},
        {"25006", "ERROR: cannot execute UPDATE in a read-only transaction", db::ErrorCode::ReadOnly},
        {"42P01", "ERROR: relation \"x\" does not exist", db::ErrorCode::NotFound},
        {"42883", "ERROR: function x() does not exist", db::ErrorCode::NotFound},
        {"HY000", "ORA-02289: sequence does not exist", db::ErrorCode::NotFound},
        {"22012", "ERROR: division by zero", db::ErrorCode::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(db::odbc::codeOf(c.state, c.message), c.code) << c.message;
}

// Tests here share the cluster's default database, so what one leaves behind is still there for
// the next.
class OdbcEngine : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = PgCluster::shared();
        if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
        session = db::Session::open(cluster->options());
        // Dropping first gives each test an empty table. The columns cover one type each: integer,
        // exact number, text, date with whole seconds, and binary.
        session->executeScript("DROP TABLE IF EXISTS T_VALORES; CREATE TABLE T_VALORES (ID BIGINT PRIMARY KEY, "
                               "VALOR NUMERIC, TEXTO VARCHAR(100), DATA TIMESTAMP(0), ARQUIVO BYTEA)");
    }
    PgCluster* cluster = nullptr;
    std::unique_ptr<db::Session> session;
};

TEST_F(OdbcEngine, ValuesTravelTypedAndComeBackAsTheEmbeddedEngineGivesThem) {
    const auto data = db::DateTime::fromParts(2026, 12, 15, 10, 30, 5);
    db::Query ins(*session, "INSERT INTO T_VALORES (ID, VALOR, TEXTO, DATA, ARQUIVO) VALUES (:ID, :VALOR, :TEXTO, "
                            ":DATA, :ARQUIVO)");
    // The id is 2^53 + 1, which a double cannot hold: a trip through one would return
    // 9007199254740992. The blob gets its length of 4 explicitly, because its second byte is zero
    // and would otherwise end the string after "a".
    ins.bind("ID", db::Value(9007199254740993LL))
        .bind("VALOR", 8579.5110615)
        .bind("TEXTO", "Açúcar São João")
        .bind("DATA", data)
        .bind("ARQUIVO", db::Blob{std::string("a\0b\xff", 4)});
    EXPECT_EQ(ins.execute(), 1);
    // A null takes the type of its place (a text null would not go into a
    // date or a binary column).
    ins.bind("ID", 2).bind("VALOR", 42.0).bind("TEXTO", "").bind("DATA", db::Value()).bind("ARQUIVO", db::Value());
    // The same query object runs again after every parameter has been bound anew.
    EXPECT_EQ(ins.execute(), 1);

    // Descending order puts the large id in row 0 and id 2 in row 1. The labels are written in
    // mixed case to show that they come back in upper case.
    db::Query q(*session, "SELECT ID, valor, texto AS Texto, DATA, ARQUIVO, '' VAZIO FROM T_VALORES ORDER BY ID DESC");
    const db::DataSet ds = q.open();
    // This stops the test if a row is missing, since the checks below read both.
    ASSERT_EQ(ds.size(), 2u);
    EXPECT_EQ(q.columnNames(), (std::vector<std::string>{"ID", "VALOR", "TEXTO", "DATA", "ARQUIVO", "VAZIO"}));
    EXPECT_EQ(ds.at(0, "ID"), db::Value(9007199254740993LL));
    EXPECT_EQ(ds.at(0, "VALOR"), db::Value(8579.5110615));
    EXPECT_EQ(ds.at(0, "TEXTO"), db::Value("Açúcar São João"));
    EXPECT_EQ(ds.at(0, "DATA"), db::Value(data));
    EXPECT_EQ(ds.at(0, "ARQUIVO"), db::Value(db::Blob{std::string("a\0b\xff", 4)}));
    // A whole NUMERIC reads as an integer; '' is null both ways.
    EXPECT_EQ(ds.at(1, "VALOR"), db::Value(42));
    EXPECT_TRUE(ds.at(1, "TEXTO").isNull());
    EXPECT_TRUE(ds.at(1, "DATA").isNull());
    EXPECT_TRUE(ds.at(0, "VAZIO").isNull());
}

TEST_F(OdbcEngine, AFailedStatementUndoesOnlyItselfAndTheTransactionDecides) {
    {
        db::Transaction t(*session);
        db::executeSql(*session, "INSERT INTO T_VALORES (ID) VALUES (1)");
        // PostgreSQL by itself refuses further statements in a transaction after an error. That
        // the later inserts work and row 1 survives shows that only the failed statement was
        // undone.
        try {
            db::executeSql(*session, "INSERT INTO T_VALORES (ID) VALUES (1)");
            // FAIL returns from the test and throws no db::Error, so the handler below cannot
            // swallow it.
            FAIL() << "duplicate key accepted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code(), db::ErrorCode::Constraint);
            // A leading bracket would mean that the driver's prefixes were still on the message.
            EXPECT_NE(std::string(e.what()).front(), '[') << e.what();
        }
        {
            // The savepoint leaves its block without being released, so row 3 goes while row 1 and
            // the open transaction stay.
            db::Savepoint sp(*session, "SP_ITEM");
            db::executeSql(*session, "INSERT INTO T_VALORES (ID) VALUES (3)");
        } // rolled back to the savepoint
        db::executeSql(*session, "INSERT INTO T_VALORES (ID) VALUES (2)");
        t.commit();
    }
    {
        db::Transaction t(*session);
        db::executeSql(*session, "INSERT INTO T_VALORES (ID) VALUES (4)");
    } // rolled back
    EXPECT_FALSE(session->inTransaction());
    // Rows 1 and 2 are left: the duplicate was refused, 3 went with the savepoint and 4 with its
    // uncommitted transaction.
    EXPECT_EQ(db::selectAll(*session, "SELECT ID FROM T_VALORES ORDER BY ID").size(), 2u);
}

TEST_F(OdbcEngine, ErrorsByKind) {
    try {
        db::selectAll(*session, "SELECT X FROM NAO_EXISTE");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::NotFound) << e.what();
        // PostgreSQL folds unquoted names to lower case, so its message shows the table that way.
        EXPECT_NE(std::string(e.what()).find("nao_existe"), std::string::npos) << e.what();
    }
    // A name that the SQL does not contain is refused without the query being run.
    EXPECT_THROW(db::Query(*session, "SELECT 1").bind("X", 1), db::Error);
    try {
        session->nextSequenceValue("NORVA.SQ_NAO_EXISTE");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::NotFound);
    }
}

TEST_F(OdbcEngine, ALockHeldPastTheTimeOutIsBusy) {
    // No transaction is open yet, so the row is committed and the second session can see it.
    db::executeSql(*session, "INSERT INTO T_VALORES (ID) VALUES (1)");
    db::SessionOptions o = cluster->options();
    o.busyTimeoutMs = 100;
    auto other = db::Session::open(o);
    // The transaction must begin before the update; without it the row lock would end with the
    // statement and the other session would not have to wait.
    db::Transaction holder(*session);
    db::executeSql(*session, "UPDATE T_VALORES SET VALOR = 1 WHERE ID = 1");
    try {
        db::executeSql(*other, "UPDATE T_VALORES SET VALOR = 2 WHERE ID = 1");
        FAIL() << "lock not waited for";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::Busy);
        // rfind with position 0 tests for a prefix, so the text after the opening parenthesis is
        // free to vary.
        EXPECT_EQ(std::string(e.what()).rfind("Banco de dados ocupado por outro processo; tente novamente. (", 0), 0u)
            << e.what();
    }
}

TEST_F(OdbcEngine, SequencesAndTheServerClock) {
    // The sequence may remain from an earlier run on the same database, and creating it again
    // would then fail.
    session->executeScript("DROP SEQUENCE IF EXISTS SQ_TESTE");
    session->createSequence("SQ_TESTE", 41);
    EXPECT_EQ(session->nextSequenceValue("SQ_TESTE"), 41);
    // The name is matched without regard to case or surrounding spaces, so this draws from the
    // same sequence as the line above.
    EXPECT_EQ(session->nextSequenceValue(" sq_teste "), 42);
    {
        // A rolled-back transaction does not give drawn values back.
        db::Transaction t(*session);
        EXPECT_EQ(session->nextSequenceValue("SQ_TESTE"), 43);
    }
    // Value 43 was drawn in a transaction that rolled back, so the next is 44: numbers may have
    // gaps but do not repeat.
    EXPECT_EQ(session->nextSequenceValue("SQ_TESTE"), 44);

    ::setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    // The variable is removed before the query runs, so the fixed time found below must have been
    // taken when the session opened.
    auto clocked = db::Session::open(cluster->options());
    ::unsetenv("ERP_SERVER_CLOCK");
    // The dialect supplies the clock, the user and the FROM clause, so the statement carries no
    // engine's own syntax.
    const auto ds = db::selectAll(*clocked, "SELECT " + clocked->dialect().serverNow() + " AGORA, " +
                                                clocked->dialect().sessionUser() + " USUARIO" +
                                                clocked->dialect().fromNoTable());
    EXPECT_EQ(ds.at(0, "AGORA"), db::Value(db::DateTime::fromParts(2026, 12, 15, 10, 30, 0)));
    EXPECT_EQ(ds.at(0, "USUARIO"), db::Value("NORVA"));
}

TEST_F(OdbcEngine, AConnectionWithoutStatementLevelRollbackIsRefused) {
    db::SessionOptions o = cluster->options();
    // The text leads to the same server but sets no Protocol, so the session must refuse it at
    // opening rather than fail later inside a transaction.
    o.connection = "Driver=PostgreSQL ANSI;Server=127.0.0.1;Port=" + std::to_string(cluster->port()) +
                   ";Database=erp;Uid=norva";
    try {
        db::Session::open(o);
        FAIL() << "opened";
    } catch (const db::Error& e) {
        // The error has to name the setting that the connection text needs.
        EXPECT_NE(std::string(e.what()).find("Protocol=7.4-2"), std::string::npos) << e.what();
    }
}

} // namespace
