/*
 * Checks the routines the flows share on top of a session: the company name, the user and server
 * clock, single-field lookups, sequence numbers and the key lists used in IN clauses. Most tests
 * run on a session whose company table the fixture reduces to one known row. The sequence error
 * test opens a database folder of its own instead, because it needs a second connection that locks
 * the sequences file. The key lists are written through one pair of routines and read back
 * directly from their table, column by column.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "database/error.h"
#include "database/ocupado.h"
#include "database/query.h"
#include "database/shared_routines.h"
#include "errors/abort.h"
#include "support/erp_database.h"
#include "support/scratch_dir.h"

namespace {

class SharedRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        session = testsupport::openErpSession();
        // The table is emptied first so that company 3 is the only one, which the counts and the
        // lookup of company 99 rely on.
        db::executeSql(*session, "DELETE FROM NORVA_FIS.EMPRESA");
        db::executeSql(*session, "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, :N)",
                       {{"N", "Comércio Ltda"}});
    }
    // Returns the rows of one list as NUMERO, DATA and CARACTER, in that order, so the second
    // index in the checks is 0, 1 or 2. Ordering by ROWID gives them back in the order they were
    // inserted.
    std::vector<std::vector<db::Value>> keyRows(int chave) {
        auto ds = db::selectAll(*session,
                                "SELECT NUMERO, DATA, CARACTER FROM " + session->dialect().keyListTable() +
                                    " WHERE CHAVE = :C ORDER BY ROWID",
                                {{"C", chave}});
        std::vector<std::vector<db::Value>> rows;
        for (std::size_t i = 0; i < ds.size(); ++i) rows.push_back(ds.row(i));
        return rows;
    }
    std::unique_ptr<db::Session> session;
};

TEST_F(SharedRoutines, NomeEmpresaUpperCasesAsciiOnlyAndAllCompaniesNeedNoQuery) {
    // Only the letters a to z are raised: the é stays as it is in "COMéRCIO".
    EXPECT_EQ(db::NomeEmpresa(*session, 3), "COMéRCIO LTDA");
    EXPECT_EQ(db::NomeEmpresa(*session, 99), "");
    // Zero and below never reach the database: a connection that cannot
    // open still answers.
    db::Connection broken;
    broken.setOwnSessionFactory([](const std::vector<std::string>&) -> std::unique_ptr<db::Session> {
        throw db::Error("no database");
    });
    EXPECT_EQ(db::NomeEmpresa(broken, 0), "<Todas>");
    EXPECT_EQ(db::NomeEmpresa(broken, -1), "<Todas>");
    // The same connection does fail for a real company number, which proves that the two answers
    // above came without opening it.
    EXPECT_THROW(db::NomeEmpresa(broken, 1), db::Error);
}

TEST_F(SharedRoutines, UserCompanyAndServerClock) {
    EXPECT_EQ(db::UsuarioBanco(*session), "NORVA");
    session->setCurrentCompany(7);
    EXPECT_EQ(db::EmpresaCorrente(*session), 7);
    // The variable replaces the clock, so the time can be compared exactly. It is removed again
    // below because the environment is shared by the whole test process.
    setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:05", 1);
    EXPECT_EQ(db::DataHoraServidor(*session).toIso(), "2026-12-15 10:30:05");
    unsetenv("ERP_SERVER_CLOCK");
}

TEST_F(SharedRoutines, BuscaCampoBindsKeysAsTextAndGivesNullWhenNothingMatches) {
    db::executeSql(*session, "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (4, 'Outra')");
    // Starts with a value that is not null, so a call that left it untouched would be noticed.
    db::Value out = 123;
    // In this form the result variable stands between the first key name and its value, and
    // further name and value pairs may follow. The other form leaves it out and returns the
    // result.
    db::BuscaCampo(*session, "NORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", out, 4);
    EXPECT_EQ(out.asString(), "Outra");
    out = db::BuscaCampo(*session, "NORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 4, "RAZAO_SOCIAL",
                         "Outra");
    EXPECT_EQ(out.asString(), "Outra");
    // The second key does not match, and all keys must hold at once. The variable still has
    // "Outra" from before, so null shows that it was overwritten.
    db::BuscaCampo(*session, "NORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", out, 4, "RAZAO_SOCIAL", "x");
    EXPECT_TRUE(out.isNull());
    // A value that tries to become SQL is just a key that matches nothing.
    EXPECT_TRUE(
        db::BuscaCampo(*session, "NORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "4 OR 1=1").isNull());
    // Table and field names cannot be bound like values, so they have to be checked before they go
    // into the statement; this one is refused with an error.
    EXPECT_THROW(db::BuscaCampo(*session, "NORVA_FIS.EMPRESA; DROP", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 4), db::Error);
}

TEST_F(SharedRoutines, SequenceValuesAndTheMessageForAMissingOne) {
    session->createSequence("NORVA_VEN.SQ_ROMANEIO");
    EXPECT_EQ(db::ProximoValorSequencia(*session, "NORVA_VEN.SQ_ROMANEIO"), 1);
    // Blanks around the name are removed before the lookup, so both spellings draw from the same
    // sequence: 1, then 2. The message for a missing sequence shows the trimmed name as well.
    EXPECT_EQ(db::ProximoValorSequencia(*session, "  NORVA_VEN.SQ_ROMANEIO "), 2);
    try {
        db::ProximoValorSequencia(*session, "  NORVA_VEN.SQ_NAO_HA  ");
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Sequence NORVA_VEN.SQ_NAO_HA não existe!");
    }
}

// Only a sequence that is not there is reported as missing: a sequences file
// another process keeps locked keeps its own error, which the flows turn
// into the busy message naming their operation.
TEST(SequenceErrors, OnlyAMissingSequenceSaysItDoesNotExist) {
    testsupport::ScratchDir dir;
    db::SessionOptions o;
    o.dataFolder = dir.path();
    o.createMissing = true;
    // The wait for a lock is cut to 20 milliseconds so that the two calls made against the locked
    // file give up quickly.
    o.busyTimeoutMs = 20;
    auto s = db::Session::open(o);
    s->createSequence("NORVA_VEN.SQ_ROMANEIO");

    sqlite3* outro = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "SEQUENCES.db").c_str(), &outro), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would take none until its first
    // statement, and the calls below would succeed.
    ASSERT_EQ(sqlite3_exec(outro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        db::ProximoValorSequencia(*s, "NORVA_VEN.SQ_ROMANEIO");
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::ErrorCode::Busy);
        EXPECT_EQ(std::string(e.what()).find("não existe"), std::string::npos) << e.what();
    }
    try {
        // The wrapper turns the busy error into a message for the user, built from the operation
        // text given here.
        db::naOperacao("gravar os pedidos enviados",
                       [&] { return db::ProximoValorSequencia(*s, "NORVA_VEN.SQ_ROMANEIO"); });
        ADD_FAILURE() << "no error";
    } catch (const errors::UserError& e) {
        EXPECT_STREQ(e.what(), "Banco de dados ocupado por outro processo ao gravar os pedidos enviados; tente novamente.");
    }
    // The lock has to be released before the sequence can be used again.
    sqlite3_exec(outro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(outro);

    // The first value is still 1, so the two failed attempts used up no number.
    EXPECT_EQ(db::ProximoValorSequencia(*s, "NORVA_VEN.SQ_ROMANEIO"), 1);
    try {
        db::ProximoValorSequencia(*s, "NORVA_VEN.SQ_NAO_HA");
        ADD_FAILURE() << "no error";
    } catch (const errors::UserError& e) {
        EXPECT_STREQ(e.what(), "Sequence NORVA_VEN.SQ_NAO_HA não existe!");
    }
}

// The type of the value chooses the column: numbers go to NUMERO, a date to DATA and text to
// CARACTER, with the other columns left null. A dataset value is sorted by what it holds, so 9 and
// "texto" end up in different columns.
TEST_F(SharedRoutines, KeyListColumnFollowsTheValueType) {
    db::LimpaClausulaIn(*session, 1);
    db::InsereClausulaIn(*session, 1, 42);
    db::InsereClausulaIn(*session, 1, std::int16_t{7});
    db::InsereClausulaIn(*session, 1, 2.5);
    db::InsereClausulaIn(*session, 1, db::DateTime::fromParts(2026, 12, 1, 8, 0, 0));
    db::InsereClausulaIn(*session, 1, "ABC");
    db::InsereClausulaIn(*session, 1, db::Value(9));       // a dataset field
    db::InsereClausulaIn(*session, 1, db::Value("texto"));  // a dataset field
    auto rows = keyRows(1);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0][0], db::Value(42));
    EXPECT_EQ(rows[1][0], db::Value(7));
    EXPECT_EQ(rows[2][0], db::Value(2.5));
    EXPECT_EQ(rows[3][1].asString(), "2026-12-01 08:00:00");
    EXPECT_TRUE(rows[3][0].isNull());
    EXPECT_EQ(rows[4][2].asString(), "ABC");
    EXPECT_EQ(rows[5][0], db::Value(9));
    EXPECT_EQ(rows[6][2].asString(), "texto");

    // A query reads the list as the flows do.
    auto n = db::selectAll(*session, "SELECT COUNT(*) N FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (SELECT NUMERO "
                                     "FROM " + session->dialect().keyListTable() + " WHERE CHAVE = 1)");
    // The numbers in the list are 42, 7, 2.5 and 9, while the only company is 3. The null NUMERO
    // of the date and text rows makes the comparison unknown, which a WHERE clause does not count
    // as a match.
    EXPECT_EQ(n.field("N").asInt(), 0);
    // Adding 3 to the same list makes the same query find the company.
    db::InsereClausulaIn(*session, 1, 3);
    n = db::selectAll(*session, "SELECT COUNT(*) N FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (SELECT NUMERO "
                                "FROM " + session->dialect().keyListTable() + " WHERE CHAVE = 1)");
    EXPECT_EQ(n.field("N").asInt(), 1);

    db::LimpaClausulaIn(*session, 1);
    EXPECT_TRUE(keyRows(1).empty());
}

TEST_F(SharedRoutines, KeyListRefusesTypesWithoutAColumn) {
    // The refusal goes by type and not by size: a 64-bit 5 is rejected although the number itself
    // is small. The last one holds no value at all.
    const db::ChaveClausulaIn refused[] = {db::ChaveClausulaIn(true), db::ChaveClausulaIn(std::int64_t{5}),
                                           db::ChaveClausulaIn()};
    for (const auto& v : refused) {
        try {
            db::InsereClausulaIn(*session, 2, v);
            FAIL() << "accepted variant index " << v.index();
        } catch (const errors::UserError& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    EXPECT_THROW(db::InsereClausulaIn(*session, 2, db::Value()), errors::UserError);
    // 2 to the power of 40 does not fit in 32 bits, so this dataset value is refused where the 9
    // of the previous test was accepted.
    EXPECT_THROW(db::InsereClausulaIn(*session, 2, db::Value(std::int64_t{1} << 40)), errors::UserError);
    // A refused value must not leave a half-filled row behind.
    EXPECT_TRUE(keyRows(2).empty());
}

// Two sessions may use the same list number at the same time, so one must not see or clear the
// keys of the other.
TEST_F(SharedRoutines, KeyListsArePrivateToEachSession) {
    auto other = testsupport::openErpSession();
    db::InsereClausulaIn(*session, 1, 10);
    EXPECT_TRUE(db::selectAll(*other, "SELECT * FROM " + other->dialect().keyListTable()).empty());
}

} // namespace
