// The batch check on the console's own pending list, as the dispatch runs
// it: a blocked order leaves "Pendentes" and shows under "Inconsistentes".
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/console_fixture.h"
#include "registry/batch_check.h"
#include "registry/text_result_window.h"
#include "support/fake_relay.h"
#include "ui/scripted_dialogs.h"
#include "wiring/contexts.h"
#include "support/erp_database.h"

using testsupport::FakeRelay;

namespace {

// Members are built in the order in which they are declared. The console is given the connection,
// the dialogs and the progress, and ambiente is given the client and the clock, so these have to
// stay above the members that use them.
struct BatchOnConsole : ::testing::Test {
    FakeRelay relay;
    consoletest::Erp erp;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    console::Console console{erp.connection, dialogs, progress};
    registry::TextResultWindow window;
    net::CurlHttpClient http;
    ui::SystemClock clock;
    const wiring::Ambiente ambiente{http, clock};

    void SetUp() override {
        // The fake relay's port is known only at run time, so the settings of company 1 are
        // written here and not kept as fixed data.
        db::executeSql(*erp.session,
                       "INSERT INTO NORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                       "EDOC_USUARIO, EDOC_SENHA) VALUES (1, '127.0.0.1', :P, 'G', 'u', 'p')",
                       {{"P", relay.port()}});
        testsupport::selectCompany(*erp.session, 1);
        // The two taxpayers differ only in the relay's answer: the first is reported inactive and
        // the second active, so a run over both must block exactly one.
        relay.setAnswerFor("12345678000190", FakeRelay::fixtureAnswer("cad_111_inativo.xml"));
        relay.setAnswerFor("98765432000110", FakeRelay::fixtureAnswer("cad_111_ativo.xml"));
    }
    // Sets the company, the period and the page before localizar(), which searches with them.
    // Calling it again repeats the search, which is how the tests see what a check changed in the
    // database.
    void open(console::OrderPage page) {
        console.selecionarEmpresa(1);
        console.dataInicial = *db::DateTime::parseIso("2026-12-01");
        console.dataFinal = *db::DateTime::parseIso("2026-12-15");
        console.orderPage = page;
        console.localizar();
    }
    // Walks the visible rows only; each r is an index into the full data, not a position among the
    // visible ones.
    std::vector<long long> orders(const console::OrderList& l) {
        std::vector<long long> out;
        for (auto r : l.visibleRows()) out.push_back(l.data.at(r, "SEQUENCIAL_PEDIDO").asInt());
        return out;
    }
};

TEST_F(BatchOnConsole, BlockedOrderIsUntickedAndListedAsInconsistentAfterLocalizar) {
    erp.addPlainOrder(1, 100); // inactive taxpayer
    erp.addPlainOrder(2, 101); // active taxpayer
    open(console::OrderPage::Pendentes);
    ASSERT_EQ(orders(console.pedidos), (std::vector<long long>{1, 2}));
    console.pedidos.selectAll();
    std::vector<console::OrderPage> refreshed;
    // Hooked up after the first search, so the vector records only the refreshes caused by the
    // check.
    console.onListaAberta = [&](console::OrderPage p) { refreshed.push_back(p); };

    auto summary = registry::verificarClientesSelecionados(wiring::contextoVerificacao(console, ambiente), window);

    ASSERT_TRUE(summary.shown);
    ASSERT_EQ(summary.rows.size(), 2u);
    EXPECT_EQ(summary.rows[0].situacao, "BLOQUEADO");
    EXPECT_EQ(summary.rows[1].situacao, "HABILITADO");
    EXPECT_EQ(summary.rows[0].cliente, "     100-Vendedor Um");
    // Row 1 is order 2. Order 1 lost its tick when it was blocked but still has its place in the
    // list, since no new search has run yet.
    EXPECT_EQ(console.pedidos.tickedRows(), (std::vector<std::size_t>{1}));
    // The page is announced once for the whole run, not once per order.
    EXPECT_EQ(refreshed, (std::vector<console::OrderPage>{console::OrderPage::Pendentes}));

    // A new search moves the order: the code written by the check now brings it up under the
    // inconsistent ones, with the code shown as a readable text.
    open(console::OrderPage::Inconsistentes);
    ASSERT_EQ(orders(console.pedidosInconsistentes), (std::vector<long long>{1}));
    EXPECT_EQ(console.pedidosInconsistentes.data.at(0, "SITUACAO_SINTEGRA").asString(), "Bloqueado na SEFAZ");
    // Searching the pending page again confirms that order 1 has left it and does not appear on
    // both.
    open(console::OrderPage::Pendentes);
    EXPECT_EQ(orders(console.pedidos), (std::vector<long long>{2}));
}

TEST_F(BatchOnConsole, NoWindowWhenNoTickedOrdersCategoryAsksForTheCheck) {
    consoletest::Order o{1};
    o.categoria = 2; // the category does not ask for the check
    erp.addOrder(o);
    erp.addItem(1, {});
    erp.addPlainOrder(2, 100); // asks, but stays unticked
    open(console::OrderPage::Pendentes);
    // Row 0 is order 1, whose category does not ask. Order 2 asks but is not ticked, so each
    // condition is met by a different order and none meets both.
    console.pedidos.setTicked(0, true);
    auto summary = registry::verificarClientesSelecionados(wiring::contextoVerificacao(console, ambiente), window);
    EXPECT_FALSE(summary.shown);
    EXPECT_EQ(window.timesShown, 0);
    EXPECT_EQ(relay.requestCount(), 0u);
    EXPECT_EQ(db::selectAll(*erp.session, "SELECT COUNT(*) N FROM NORVA_FIN.OCORRENCIA_CLIENTE").field("N").asInt(), 0);
}

} // namespace
