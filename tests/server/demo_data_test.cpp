// The demo data on PostgreSQL: the same order count and seed give, table by
// table, the same rows and columns as on the embedded engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "database/demo/demo.h"
#include "database/error.h"
#include "database/query.h"
#include "database/schema/description.h"
#include "database/session.h"
#include "database/transaction.h"
#include "support/pg_cluster.h"
#include "support/table_rows.h"

namespace {

using testsupport::PgCluster;
using testsupport::rowsOf;


// Every test creates a database under its own name and opens its own sessions; the fixture shares
// only the cluster pointer and the fixed clock.
class ServerDemo : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = PgCluster::shared();
        // The skip leaves SetUp at once and keeps the test body from running, so the bodies may
        // use the cluster pointer unchecked.
        if (!cluster) GTEST_SKIP() << PgCluster::skipReason();
        // The clock is fixed before a session opens or demo data is generated, so both engines
        // work from the same moment.
        setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    }
    void TearDown() override { unsetenv("ERP_SERVER_CLOCK"); }
    PgCluster* cluster = nullptr;
};

TEST_F(ServerDemo, SameCountAndSeedGiveTheSameRowsAsOnTheEmbeddedEngine) {
    cluster->createDatabase("demo");
    auto server = db::Session::open(cluster->options("demo"));
    const auto onServer = db::demo::generate(*server, 200, 7);
    auto embedded = db::Session::open(db::SessionOptions{});
    const auto onEmbedded = db::demo::generate(*embedded, 200, 7);
    EXPECT_EQ(onServer.orders, onEmbedded.orders);
    EXPECT_EQ(onServer.manifests, onEmbedded.manifests);

    int compared = 0;
    for (const auto* schema : db::schema::all()) {
        for (const auto& table : schema->tables) {
            const std::string name = std::string(schema->name) + "." + std::string(table.name);
            const auto expected = rowsOf(*embedded, name, table.columns.size());
            EXPECT_EQ(rowsOf(*server, name, table.columns.size()), expected) << name;
            // Two empty tables would agree without proving anything, so only tables with rows on
            // the embedded engine count towards the minimum below.
            compared += expected.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(compared, 40);
    // Later draws continue after the demo's own keys on both engines.
    EXPECT_EQ(server->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"),
              embedded->nextSequenceValue("NORVA_VEN.SQ_ROMANEIO"));
}

// The demo's user messages match PostgreSQL's own texts of the errors they
// translate, as the error dialog receives them (the longest text wins).
TEST_F(ServerDemo, UserMessagesMatchTheServersErrorTexts) {
    cluster->createDatabase("mensagens");
    auto options = cluster->options("mensagens");
    // A short lock wait lets the last case fail after about 200 ms. Both sessions of this test use
    // these options.
    options.busyTimeoutMs = 200;
    auto server = db::Session::open(options);
    // Even with zero orders the demo fills the error message table and the user row that the cases
    // below rely on.
    db::demo::generate(*server, 0, 7);
    // Runs a statement meant to fail and returns the user message for its error. The lookup uses
    // the same session, so that session must still be usable after the failure.
    const auto messageFor = [&](const std::function<void()>& failing) {
        try {
            failing();
        } catch (const db::Error& e) {
            // The LIKE is turned round: the bound error text is searched for each stored
            // TEXTO_ERRO, so one stored fragment matches many full messages.
            auto ds = db::selectAll(*server,
                                    "SELECT MENSAGEM FROM NORVA.MENSAGEM_ERRO WHERE :T LIKE '%' || TEXTO_ERRO || '%' "
                                    "ORDER BY LENGTH(TEXTO_ERRO) DESC" + server->dialect().firstRowOnly(),
                                    {{"T", db::Value(std::string(e.what()))}});
            return ds.size() ? ds.at(0, 0).asString() : std::string("sem mensagem para: ") + e.what();
        }
        return std::string("nenhum erro");
    };
    // Each call draws a new id but repeats order 77, so the second call breaks the uniqueness of
    // the order and not that of the id.
    const auto sent = [&] {
        db::executeSql(*server, "INSERT INTO NORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) "
                                "VALUES (" + server->dialect().nextValue("NORVA_VEN.SQ_PEDIDO_INTEGRACAO") + ", 77)");
    };
    sent();
    EXPECT_EQ(messageFor(sent), "O pedido já foi enviado ao roteirizador por outra estação.");
    EXPECT_EQ(messageFor([&] {
                  db::executeSql(*server, "INSERT INTO NORVA.USUARIO (USUARIO) VALUES ('NORVA')");
              }),
              "Registro já existente. Atualize a tela e tente novamente.");
    EXPECT_EQ(messageFor([&] { db::selectAll(*server, "SELECT " + server->dialect().divide("1", "0") + " FROM DUAL"); }),
              "Divisão por zero: verifique os pesos cadastrados dos produtos do pedido.");
    EXPECT_EQ(messageFor([&] { server->nextSequenceValue("NORVA_VEN.SQ_NENHUMA"); }),
              "Sequência não encontrada no banco de dados.");

    auto other = db::Session::open(options);
    db::Transaction holding(*other);
    // Setting NOME to itself changes no value but still locks the row until the transaction ends,
    // which makes the update below wait and time out.
    db::executeSql(*other, "UPDATE NORVA.USUARIO SET NOME = NOME WHERE USUARIO = 'NORVA'");
    EXPECT_EQ(messageFor([&] {
                  db::executeSql(*server, "UPDATE NORVA.USUARIO SET ATIVO = 1 WHERE USUARIO = 'NORVA'");
              }),
              "O banco de dados está ocupado por outra operação. Tente novamente.");
}

} // namespace
