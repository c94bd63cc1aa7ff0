// The ERP schemas created on PostgreSQL from their description: every table
// with its columns, types and nullability as described, the view, the
// sequences, the keys refusing what the embedded engine refuses, the server
// clock as default, and a second creation keeping what is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/text.h"
#include "database/error.h"
#include "database/query.h"
#include "database/schema/ddl.h"
#include "database/schema/description.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "support/pg_cluster.h"

namespace {

using testsupport::PgCluster;
using Params = std::vector<std::pair<std::string, db::Value>>;

// What information_schema says of a column of the described type.
std::string expectedType(const db::schema::Type& t) {
    using db::schema::Kind;
    // The text built here must match what columnsOf builds from the catalog: a Text of length 60
    // gives "character varying(60)" in both. A decimal is compared by type name alone, since
    // columnsOf reads no precision or scale.
    switch (t.kind) {
    case Kind::Integer:
        return "bigint";
    case Kind::Decimal:
        return "numeric";
    case Kind::Text:
        return "character varying(" + std::to_string(t.length) + ")";
    case Kind::LongText:
        return "text";
    case Kind::DateTime:
        return "timestamp without time zone";
    case Kind::Binary:
        return "bytea";
    }
    // Reached only by a kind without a case above. No catalog type is called "?", so such a column
    // fails the comparison instead of passing unnoticed.
    return "?";
}

// The database is created once for the suite and outlives each test, while the session is new for
// each one. Rows a test inserts would be seen by the next, so tests delete them before they end.
// Sequence values taken stay taken.
class ServerSchema : public ::testing::Test {
protected:
    // Runs before any SetUp and cannot skip the tests from here, so without a cluster it just
    // returns and leaves the skip to SetUp.
    static void SetUpTestSuite() {
        PgCluster* cluster = PgCluster::shared();
        if (!cluster) return;
        cluster->createDatabase("esquema");
        auto s = db::Session::open(cluster->options("esquema"));
        // Asked while the database is still empty. The tests that expect true later would prove
        // little if the answer were true here as well.
        EXPECT_FALSE(db::holdsSchema(*s));
        db::createSchema(*s);
    }
    void SetUp() override {
        cluster = PgCluster::shared();
        // A skip in SetUp keeps the test body from running, so the bodies use server without
        // checking it for null.
        if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
        server = db::Session::open(cluster->options("esquema"));
    }
    // Every column of a table or view: "NAME type NULL|NOT NULL", in order.
    std::vector<std::string> columnsOf(std::string_view schema, std::string_view table) {
        // PostgreSQL stores unquoted names in lower case, so the catalog side is raised to upper
        // case and the names passed in must already be upper case. Ordering by position makes a
        // moved column show up as a difference.
        auto ds = db::selectAll(*server,
                                "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE "
                                "FROM INFORMATION_SCHEMA.COLUMNS WHERE UPPER(TABLE_SCHEMA) = :S AND UPPER(TABLE_NAME) = :T "
                                "ORDER BY ORDINAL_POSITION",
                                Params{{"S", db::Value(std::string(schema))}, {"T", db::Value(std::string(table))}});
        std::vector<std::string> out;
        for (std::size_t r = 0; r < ds.size(); ++r) {
            std::string type = ds.at(r, 1).asString();
            // The catalog gives a maximum length only for character types declared with one. For
            // bigint, text or bytea it is null, and the bare type name stays.
            if (!ds.at(r, 2).isNull()) type += "(" + ds.at(r, 2).asString() + ")";
            out.push_back(common::upperAscii(ds.at(r, 0).asString()) + " " + type +
                          (ds.at(r, 3).asString() == "NO" ? " NOT NULL" : " NULL"));
        }
        return out;
    }
    PgCluster* cluster = nullptr;
    std::unique_ptr<db::Session> server;
};

TEST_F(ServerSchema, EveryTableHasTheDescribedColumns) {
    int tables = 0;
    for (const auto* schema : db::schema::all()) {
        for (const auto& table : schema->tables) {
            std::vector<std::string> expected;
            for (const auto& c : table.columns) {
                // A key can be described by a flag on the column or by the table's own list, which
                // is where keys of several columns can stand. PostgreSQL makes key columns NOT
                // NULL either way, so both sources count before the expected nullability is set.
                bool key = (c.flags & db::schema::kPrimaryKey) != 0;
                for (auto k : table.primaryKey) key = key || k == c.name;
                const bool notNull = key || (c.flags & db::schema::kNotNull) != 0;
                expected.push_back(std::string(c.name) + " " + expectedType(c.type) + (notNull ? " NOT NULL" : " NULL"));
            }
            // The whole lists are compared, so a missing, extra, renamed or reordered column
            // fails. A table that was not created gives an empty list and fails too.
            EXPECT_EQ(columnsOf(schema->name, table.name), expected) << schema->name << "." << table.name;
            ++tables;
        }
    }
    // Without a lower bound, an empty description would pass the loops above with nothing
    // compared.
    EXPECT_GE(tables, 60);
}

TEST_F(ServerSchema, TheVehicleViewJoinsItsDescriptions) {
    const auto columns = columnsOf("NORVA_FRO", "V_EQUIPAMENTO");
    // Must stop the test on a mismatch, because back() on an empty vector is undefined.
    ASSERT_EQ(columns.size(), 22u);
    EXPECT_EQ(columns.back(), "TIPO_FROTA character varying(4000) NULL");
    // The vehicle stores only model code 7. The view has to find the description through it, so
    // MODELO reads "Atego 1719" for vehicle 900.
    db::executeSql(*server, "INSERT INTO NORVA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (7, 'Atego 1719')");
    db::executeSql(*server, "INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_MODELO) "
                            "VALUES (900, 'ABC1D23', 7)");
    // The insert gives no ATIVO_INATIVO, so the "A" expected below has to come from the schema
    // itself.
    auto ds = db::selectAll(*server, "SELECT MODELO, ATIVO_INATIVO FROM NORVA_FRO.V_EQUIPAMENTO WHERE "
                                     "CODIGO_EQUIPAMENTO = 900");
    // The rows go before the assertions: a failed ASSERT returns at once and would leave them for
    // later tests. The result already read stays usable.
    db::executeSql(*server, "DELETE FROM NORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 900");
    db::executeSql(*server, "DELETE FROM NORVA_FRO.MODELO WHERE CODIGO_MODELO = 7");
    ASSERT_EQ(ds.size(), 1u);
    EXPECT_EQ(ds.at(0, 0).asString(), "Atego 1719");
    EXPECT_EQ(ds.at(0, 1).asString(), "A");
}

TEST_F(ServerSchema, SequencesAreNativeAndKeepTheirValueWhenCreatedAgain) {
    // The pattern is lower case because that is how the catalog holds the unquoted schema names.
    // It covers NORVA and the schemas whose names begin with it, as the count from the description
    // does.
    auto count = db::selectAll(*server, "SELECT COUNT(*) FROM INFORMATION_SCHEMA.SEQUENCES WHERE SEQUENCE_SCHEMA "
                                        "LIKE 'norva%'");
    std::size_t described = 0;
    for (const auto* schema : db::schema::all()) described += schema->sequences.size();
    EXPECT_EQ(count.at(0, 0).asInt(), static_cast<std::int64_t>(described));

    // Only the distance between two values is tested, so it does not matter how many were taken
    // before. If this gives 1, the call after the second creation must give 2; a sequence made
    // anew would give 1 again.
    const auto first = server->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO");
    db::executeSql(*server, "INSERT INTO NORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, TEXTO_ERRO, MENSAGEM) VALUES "
                            "(9001, 'texto de teste', 'mensagem de teste')");
    // Runs over a database that already holds the schema, a used sequence and a row, and has to
    // leave all three as they are.
    db::createSchema(*server);
    EXPECT_TRUE(db::holdsSchema(*server));
    EXPECT_EQ(server->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"), first + 1);
    auto kept = db::selectAll(*server, "SELECT MENSAGEM FROM NORVA.MENSAGEM_ERRO WHERE ID_MENSAGEM_ERRO = 9001");
    db::executeSql(*server, "DELETE FROM NORVA.MENSAGEM_ERRO WHERE ID_MENSAGEM_ERRO = 9001");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.at(0, 0).asString(), "mensagem de teste");
    // The owner's row is written once.
    EXPECT_EQ(db::selectAll(*server, "SELECT COUNT(*) FROM NORVA.USUARIO WHERE USUARIO = 'NORVA'").at(0, 0).asInt(), 1);
}

TEST_F(ServerSchema, TheRegistryCacheDateDefaultsToTheServerClock) {
    // The variable is removed as soon as the session is open, yet the insert comes later. The
    // session therefore has to take the clock over while opening, and sessions opened afterwards
    // are not affected.
    setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    auto clocked = db::Session::open(cluster->options("esquema"));
    unsetenv("ERP_SERVER_CLOCK");
    // DATA is left out on purpose, since only an absent column takes its default; an explicit NULL
    // would not.
    db::executeSql(*clocked, "INSERT INTO NORVA.CACHE_CADASTRO (CNPJ, UF) VALUES ('11222333000181', 'SC')");
    auto ds = db::selectAll(*clocked, "SELECT DATA FROM NORVA.CACHE_CADASTRO WHERE CNPJ = '11222333000181'");
    db::executeSql(*clocked, "DELETE FROM NORVA.CACHE_CADASTRO");
    ASSERT_EQ(ds.size(), 1u);
    EXPECT_EQ(ds.at(0, 0).asString(), "2026-12-15 10:30:00");
}

// The script shipped for a database created by hand gives the same tables
// as the programs' own creation.
TEST_F(ServerSchema, TheShippedScriptCreatesTheSameTables) {
    // A database of its own, so that what is found in it can only come from the script.
    cluster->createDatabase("roteiro");
    auto byHand = db::Session::open(cluster->options("roteiro"));
    const std::string script = db::schema::script(db::schema::Target::Postgres);
    // Statements are split at a semicolon followed by an empty line, so a semicolon inside a
    // function body does not cut it. With "A;\n\nB;\n\n" the pieces start at 0 and 4, and the loop
    // ends at 8. The last statement needs the separator too, or the assertion below fails.
    for (std::size_t at = 0, end; at < script.size(); at = end + 3) {
        end = script.find(";\n\n", at);
        ASSERT_NE(end, std::string::npos);
        byHand->executeScript(script.substr(at, end - at));
    }
    EXPECT_TRUE(db::holdsSchema(*byHand));
    for (const auto* schema : db::schema::all()) {
        for (const auto& table : schema->tables) {
            const auto created = columnsOf(schema->name, table.name);
            // columnsOf always reads through the server member, so the sessions trade places for
            // one call. They must be swapped back before the next table, or the two results would
            // change sides.
            std::swap(server, byHand);
            const auto scripted = columnsOf(schema->name, table.name);
            std::swap(server, byHand);
            EXPECT_EQ(scripted, created) << schema->name << "." << table.name;
        }
    }
    // No value has been taken in this database, so a scripted sequence has to start at 1.
    EXPECT_EQ(byHand->nextSequenceValue("NORVA_MAT.SQ_INTEGRACAO_LOG"), 1);
}

// The keys refuse the same rows on both engines.
TEST_F(ServerSchema, KeysRefuseWhatTheEmbeddedEngineRefuses) {
    // A null first means that the second statement has to be refused on its own, with no earlier
    // row to collide with.
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        const char* cleanup;
        // A text too long for its column is refused as such, not as a key.
        bool constraint = true;
    };
    // In the first two cases the ids differ, 1 and 2, and only the other columns repeat. The
    // refusal must therefore come from the additional unique key and not from the primary key.
    const std::vector<Case> cases{
        {"one integration record per order",
         "INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) VALUES (1, 10)",
         "INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) VALUES (2, 10)",
         "DELETE FROM NORVA_VEN.PEDIDO_INTEGRACAO"},
        {"one expense item per trip and type",
         "INSERT INTO NORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
         "SEQUENCIAL_TIPO_DESPESA) VALUES (1, 5, 3)",
         "INSERT INTO NORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
         "SEQUENCIAL_TIPO_DESPESA) VALUES (2, 5, 3)",
         "DELETE FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA"},
        {"a key of two columns",
         "INSERT INTO NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('VENDAS', 1)",
         "INSERT INTO NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('VENDAS', 1)",
         "DELETE FROM NORVA.USUARIO_EMPRESA"},
        {"a required column", nullptr,
         "INSERT INTO NORVA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, NULL)", "DELETE FROM NORVA_FRO.MODELO"},
        {"a registry answer longer than the column", nullptr,
         "INSERT INTO NORVA.CACHE_CADASTRO (CNPJ, XML) VALUES ('1', :XML)", "DELETE FROM NORVA.CACHE_CADASTRO",
         false},
    };
    auto embedded = db::Session::open(db::SessionOptions{});
    db::createSchema(*embedded);
    for (const auto& c : cases) {
        for (db::Session* s : {embedded.get(), server.get()}) {
            const char* engine = s == server.get() ? "PostgreSQL" : "embutido";
            // Stands outside the try, so a refusal of the preparing row fails the test instead of
            // counting as the expected one.
            if (c.first) db::executeSql(*s, c.first);
            try {
                const Params xml{{"XML", db::Value(std::string(4001, 'x'))}};
                db::executeSql(*s, c.second, c.constraint ? Params{} : xml);
                // Records the failure without leaving the loop, so the cleanup still runs and the
                // remaining cases are tried.
                ADD_FAILURE() << c.what << " accepted on " << engine;
            } catch (const db::Error& e) {
                // For the overlong text any database error will do; only key and NOT NULL refusals
                // must carry the Constraint code.
                if (c.constraint) {
                    EXPECT_EQ(e.code(), db::ErrorCode::Constraint) << c.what << " on " << engine << ": " << e.what();
                }
            }
            // Runs whether the row was refused or accepted. The server tables are shared with the
            // other tests, and a leftover row could make a later insert fail for the wrong reason.
            db::executeSql(*s, c.cleanup);
        }
    }
}

} // namespace
