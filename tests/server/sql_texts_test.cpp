// Statements of the flows that only SQLite used to accept, run on PostgreSQL
// and on the embedded engine over the same rows: each gives the same result
// on both (the company list, the vehicle file's list with a plate missing,
// the Trafegus origin's first customer).
#include <gtest/gtest.h>

#include "console/order_queries.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "database/shared_routines.h"
#include "dispatch/consultas_remessa.h"
#include "monitoring/trafegus_sql.h"
#include "support/pg_cluster.h"
#include "support/table_rows.h"

namespace {

using testsupport::PgCluster;

// The tables the statements read, with the columns they name.
constexpr const char* kServerTables =
    "CREATE SCHEMA IF NOT EXISTS NORVA; CREATE SCHEMA IF NOT EXISTS NORVA_FIS; CREATE SCHEMA IF NOT EXISTS NORVA_FRO;"
    "CREATE SCHEMA IF NOT EXISTS NORVA_FIN; CREATE SCHEMA IF NOT EXISTS NORVA_VEN;"
    "CREATE TABLE NORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMERIC PRIMARY KEY, RAZAO_SOCIAL VARCHAR(100), "
    "NOME_FANTASIA VARCHAR(100), CGC VARCHAR(20), ENDERECO VARCHAR(100), NUMERO VARCHAR(10), BAIRRO VARCHAR(50), "
    "CIDADE VARCHAR(50), UF VARCHAR(2), CEP VARCHAR(10));"
    "CREATE TABLE NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO NUMERIC PRIMARY KEY, NUMERO_PLACA VARCHAR(10), "
    "ATIVO_INATIVO VARCHAR(1), CAPACIDADE_CARGA NUMERIC, CAPACIDADE_M3 NUMERIC);"
    "CREATE TABLE NORVA_FIN.CLIENTE (CODIGO_CLIENTE NUMERIC PRIMARY KEY, RAZAO_SOCIAL VARCHAR(100), CGC VARCHAR(20), "
    "LATITUDE NUMERIC, LONGITUDE NUMERIC);"
    "CREATE TABLE NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO NUMERIC PRIMARY KEY, CODIGO_EMPRESA NUMERIC);"
    "CREATE FUNCTION NORVA.PERMISSAO_EMPRESA(EMPRESA NUMERIC) RETURNS INTEGER LANGUAGE SQL AS 'SELECT 1'";

// Rows are inserted out of order on purpose of the comparison: company 2 before 1, customer 30
// before 20, and the vehicle without a plate between two others. A statement that merely returned
// insertion order would be noticed.
void fill(db::Session& s) {
    const std::vector<std::string> rows{
        "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, BAIRRO, "
        "CIDADE, UF, CEP) VALUES (2, 'Zeta Alimentos', 'Zeta', '11222333000181', 'Rua A', '10', 'Centro', 'Lages', "
        "'SC', '88500000')",
        "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Alfa Distribuidora', 'X')",
        "INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CAPACIDADE_CARGA, "
        "CAPACIDADE_M3) VALUES (1, 'MNO 1234', 'A', 12000, 40.5)",
        "INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CAPACIDADE_CARGA, "
        "CAPACIDADE_M3) VALUES (2, NULL, 'A', 8000, 30)",
        "INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CAPACIDADE_CARGA, "
        "CAPACIDADE_M3) VALUES (3, 'ABC1D23', 'A', 5000, 20)",
        "INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, LATITUDE, LONGITUDE) VALUES (30, 'Zeta 2', "
        "'11222333000181', -27.5, -50.25)",
        "INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, LATITUDE, LONGITUDE) VALUES (20, 'Zeta 1', "
        "'11222333000181', -27.8, -50.5)",
        "INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (500, 2)",
    };
    for (const auto& sql : rows) db::executeSql(s, sql);
    // The vehicle statement receives no vehicle numbers from the test; they wait in key list 2.
    // The list is cleared first so that only 1, 2 and 3 are in it.
    db::LimpaClausulaIn(s, 2);
    for (int vehicle : {1, 2, 3}) db::InsereClausulaIn(s, 2, vehicle);
}

using testsupport::asText;

// Every test compares two sessions holding the same rows. The server side has the small
// handwritten tables, created once; the embedded side gets the full schema, built anew for each
// test.
class SqlTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PgCluster* cluster = PgCluster::shared();
        if (!cluster) return;
        cluster->createDatabase("textos");
        auto s = db::Session::open(cluster->options("textos"));
        s->executeScript(kServerTables);
    }
    void SetUp() override {
        cluster = PgCluster::shared();
        if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
        server = db::Session::open(cluster->options("textos"));
        // The server database keeps its rows between tests, so without this the inserts of the
        // second test would break the primary keys.
        server->executeScript("DELETE FROM NORVA_FIS.EMPRESA; DELETE FROM NORVA_FRO.EQUIPAMENTO; DELETE FROM "
                              "NORVA_FIN.CLIENTE; DELETE FROM NORVA_VEN.ROMANEIO");
        fill(*server);
        embedded = db::Session::open(db::SessionOptions{});
        db::createSchema(*embedded);
        fill(*embedded);
    }
    PgCluster* cluster = nullptr;
    std::unique_ptr<db::Session> server, embedded;
};

TEST_F(SqlTexts, CompanyList) {
    const auto expected = asText(console::queries::empresas(*embedded));
    // Two companies give three entries because asText puts one line before the rows. The size is
    // checked on the embedded result first, so that two empty results cannot pass as equal.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(asText(console::queries::empresas(*server)), expected);
}

TEST_F(SqlTexts, VehiclesOfTheFileWithAPlateMissingLast) {
    // The statement is requested for the dialect of each session, so its text may differ between
    // the engines while the rows may not.
    const auto run = [](db::Session& s) {
        const auto consulta = dispatch::qryRemessaVeiculo(s.dialect());
        return asText(db::selectAll(s, consulta.sql, consulta.params));
    };
    const auto expected = run(*embedded);
    ASSERT_EQ(expected.size(), 4u);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. By
    // default PostgreSQL sorts nulls last in ascending order and SQLite sorts them first, so the
    // place of vehicle 2 shows whether the order is really the same.
    EXPECT_EQ(expected.back().rfind("<null>|2|", 0), 0u) << expected.back();
    EXPECT_EQ(run(*server), expected);
}

TEST_F(SqlTexts, TrafegusOriginTakesTheFirstCustomer) {
    // Customers 20 and 30 both carry the tax number of company 2. Exactly one may come back, and
    // it must be 20 although 30 was inserted first.
    const auto expected = asText(monitoring::sql::Q_OrigemEmpresaTrafegus(*embedded, 2, 500));
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_NE(expected[1].find("|20|"), std::string::npos) << expected[1];
    EXPECT_EQ(asText(monitoring::sql::Q_OrigemEmpresaTrafegus(*server, 2, 500)), expected);
}

// Joined texts read as on Oracle, where a null part is an empty text and an
// empty result is null: a place without a street still reads ", 10".
TEST_F(SqlTexts, JoinedTextsTreatNullAsEmpty) {
    struct Case {
        const char* a;
        const char* b;
        const char* expected; // nullptr: null
    } cases[] = {
        {"Rua A", "10", "Rua A, 10"},
        {nullptr, "10", ", 10"},
        {"Rua A", nullptr, "Rua A, "},
        {nullptr, nullptr, ", "},
    };
    const auto join = [](db::Session& s, const char* a, const char* b, bool withSeparator) {
        // Typed as the text columns the flows join.
        std::vector<std::string> parts{"CAST(:A AS VARCHAR(20))"};
        // The separator is a part of its own and never null, so with it the joined text cannot be
        // empty. Without it, two null parts leave nothing.
        if (withSeparator) parts.push_back("', '");
        parts.push_back("CAST(:B AS VARCHAR(20))");
        db::Query q(s, "SELECT " + s.dialect().concat(parts) + " T" + s.dialect().fromNoTable());
        // A null pointer is bound as a database null and not as an empty text, which is the
        // difference under test.
        q.bind("A", a ? db::Value(std::string(a)) : db::Value());
        q.bind("B", b ? db::Value(std::string(b)) : db::Value());
        const auto ds = q.open();
        return ds.at(0, "T");
    };
    for (db::Session* s : {embedded.get(), server.get()}) {
        for (const auto& c : cases) {
            const db::Value v = join(*s, c.a, c.b, true);
            // Holds even when both parts are null, since ", " still remains. It is asserted before
            // the text is read.
            ASSERT_FALSE(v.isNull()) << c.expected;
            EXPECT_EQ(v.asString(), c.expected);
        }
        // With no separator the two nulls join to an empty text, which has to come back as null.
        // One non-null part is enough to give a text again, as the next line checks.
        EXPECT_TRUE(join(*s, nullptr, nullptr, false).isNull());
        EXPECT_EQ(join(*s, nullptr, "x", false).asString(), "x");
    }
}

} // namespace

// Thousands of keys put in the key list at once hold the same rows as one
// key at a time (32-bit numbers as integers, larger ones as numbers), across
// the statements they are split into.
TEST_F(SqlTexts, KeysPutInAtOnceAreTheKeysPutInOneByOne) {
    std::vector<std::int64_t> numeros;
    // Gives 7, 14 and so on up to 4207. With the large number and the repeated 14 added below, the
    // list has 603 entries.
    for (std::int64_t n = 1; n <= 601; ++n) numeros.push_back(n * 7);
    numeros.push_back(5000000000LL);
    numeros.push_back(14); // twice, as a list may give it
    // Sorting by number makes the result independent of the order of insertion and of where the
    // list was split.
    const auto keyList = [](db::Session& s, int chave) {
        return asText(db::selectAll(s, "SELECT NUMERO FROM " + s.dialect().keyListTable() +
                                           " WHERE CHAVE = :C ORDER BY NUMERO",
                                    {{"C", db::Value(chave)}}));
    };
    for (db::Session* s : {embedded.get(), server.get()}) {
        // Both lists start empty: 5 takes the keys all at once, 6 takes them one by one.
        db::LimpaClausulaIn(*s, 5);
        db::LimpaClausulaIn(*s, 6);
        db::InsereNumerosClausulaIn(*s, 5, numeros);
        for (auto n : numeros) {
            // 2147483647 is the largest signed 32-bit value. 5000000000 goes in as a double, which
            // holds whole numbers exactly up to 2^53, so nothing is lost.
            if (n <= 2147483647) db::InsereClausulaIn(*s, 6, static_cast<std::int32_t>(n));
            else db::InsereClausulaIn(*s, 6, static_cast<double>(n));
        }
        const auto together = keyList(*s, 5);
        // The 603 entries and the line asText puts first make 604. The count also shows that the
        // second 14 was kept and not merged with the first.
        EXPECT_EQ(together.size(), numeros.size() + 1);
        EXPECT_EQ(together, keyList(*s, 6));
        // The largest key sorts last and must read as plain digits, without a fraction or an
        // exponent.
        EXPECT_EQ(together.back(), "5000000000|");
    }
}
