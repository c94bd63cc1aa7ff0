// The console's "Enviar" of layout 4: the current order of the pending list
// goes through the monitoring window's order send, and the refreshed lists
// show it under "Enviados". The path and the captions follow the selected
// company's layout.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console_fixture.h"
#include "dispatch/gerar_flow.h"
#include "support/scripted_http_client.h"
#include "ui/clock.h"
#include "ui/scripted_dialogs.h"
#include "wiring/fluxos_console.h"
#include "wiring/monitoramento_console.h"
#include "support/erp_database.h"

namespace {

using testsupport::ScriptedAnswer;

struct RavexEnviar : ::testing::Test {
    void SetUp() override {
        erp.addCompany(2, "Beta Ravex", 4);
        erp.session->executeScript(R"SQL(
UPDATE NORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X', ID_API_RAVEX = 3, ID_EMPRESA_RAVEX = '517'
  WHERE CODIGO_EMPRESA = 2;
INSERT INTO NORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL)
  VALUES (3, 'Ravex', 'rx.user', 'rx-secret', 'http://127.0.0.1:9/rx');
INSERT INTO NORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
  VALUES (1, 3, 'Authenticate', '/token'), (2, 3, 'enviarPedido', '/pedidos'),
         (3, 3, 'enviarItensPedido', '/pedidos/:id_pedido/itens');
UPDATE NORVA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = 'G-4';
UPDATE NORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 'PR-100' WHERE CODIGO_CLIENTE = 100;
UPDATE NORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 'PROD-' || SEQUENCIAL_PRODUTO;
)SQL");
        for (long long seq : {20, 21}) {
            consoletest::Order o{seq};
            o.empresa = 2;
            erp.addOrder(o);
            erp.addItem(seq, consoletest::Item{});
        }
        rx.on("POST", "/rx/token", ScriptedAnswer::ok(R"({"access_token":"rx-token"})"));

        wiring::PecasConsole pecas;
        pecas.enviarPedidoMonitoramento = wiring::enviarPedidoSemJanela(
            console, {&rx, &clock, [this](const monitoring::EntradaLog& e) { log.push_back(e.texto); }});
        wiring::ligarFluxos(console, wiring::ambienteDoSistema(), pecas);
        // The console opens on a PathFind company, then the box moves to the
        // Ravex one.
        testsupport::selectCompany(*erp.session, 1);
        console.show();
        console.selecionarEmpresa(2);
        console.dataInicial = db::DateTime::fromParts(2026, 12, 1);
        console.dataFinal = db::DateTime::fromParts(2026, 12, 31);
    }

    std::vector<long long> lista(console::OrderPage page) {
        console.orderPage = page;
        console.reabrir(page);
        std::vector<long long> out;
        auto& l = console.lista(page);
        for (std::size_t r = 0; r < l.data.size(); ++r) out.push_back(l.data.at(r, "SEQUENCIAL_PEDIDO").asInt());
        return out;
    }

    consoletest::Erp erp;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    console::Console console{erp.connection, dialogs, progress};
    testsupport::ScriptedHttpClient rx;
    ui::FixedClock clock{db::DateTime::fromParts(2026, 12, 15, 10, 0, 0)};
    std::vector<std::string> log;
};

TEST_F(RavexEnviar, SendsTheCurrentPendingOrderWhichMovesToEnviados) {
    ASSERT_EQ(lista(console::OrderPage::Pendentes), (std::vector<long long>{20, 21}));
    console.pedidos.data.moveTo(1); // the grid's current row: order 21
    rx.once("POST", "/rx/pedidos", ScriptedAnswer::ok(R"({"success":true,"data":"9021"})"));
    rx.once("POST", "/rx/pedidos/9021/itens", ScriptedAnswer::ok(R"({"success":true,"data":"IT-1"})"));
    console.gerar();

    // The question and the log name the order sent.
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Confirmation),
              std::vector<std::string>{"Confirma o envio do pedido 21 ao monitoramento de viagens?"});
    EXPECT_TRUE(dialogs.texts(ui::ShownMessage::Kind::Error).empty());
    // The caption follows the selected company's layout.
    EXPECT_EQ(console.view.caption, "Integração Pedidos Ravex 2.0");
    EXPECT_EQ(console.view.gerarCaption, "&Enviar");
    EXPECT_NE(rx.requestsTo("POST", "/rx/pedidos").at(0).body.find(R"("numero":"21")"), std::string::npos);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Enviando o pedido 21...");
    EXPECT_EQ(log.back(), "Pedido integrado com sucesso...");
    // The click's search refreshed the pending list.
    ASSERT_TRUE(console.pedidos.isOpen);
    EXPECT_EQ(console.pedidos.data.size(), 1u);
    EXPECT_EQ(console.pedidos.data.at(0, "SEQUENCIAL_PEDIDO").asInt(), 20);
    EXPECT_EQ(lista(console::OrderPage::Enviados), std::vector<long long>{21});
    EXPECT_EQ(console.pedidosEnviados.data.at(0, "NOME_ARQUIVO").asString(), "API");
}

// "Enviar" sends only the order the user sees current in "Pendentes": from
// another page, from a list opened for another period, or with the answer
// No, nothing is sent; a failed send is logged and the order stays pending.
TEST_F(RavexEnviar, SendsOnlyFromACurrentPendingListAfterTheQuestion) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* error; // null: no error, nothing asked of the service
    };
    const Case cases[] = {
        {"sent list active", [&] { lista(console::OrderPage::Enviados); }, wiring::kEnviarSoPendentes},
        {"never opened",
         [&] {
             console.orderPage = console::OrderPage::Pendentes;
             console.pedidos.close();
         },
         dispatch::kSemPedidoCorrente},
        {"period changed after opening",
         [&] {
             lista(console::OrderPage::Pendentes);
             console.dataFinal = db::DateTime::fromParts(2026, 12, 20);
         },
         wiring::kListaDeOutraEmpresa},
        {"answer No",
         [&] {
             lista(console::OrderPage::Pendentes);
             dialogs.answers.push_back(false);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        console.dataFinal = db::DateTime::fromParts(2026, 12, 31);
        dialogs.shown.clear();
        c.arrange();
        console.gerar();
        EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Error),
                  c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        EXPECT_EQ(rx.requestCount(), 0u);
    }

    console.dataFinal = db::DateTime::fromParts(2026, 12, 31);
    lista(console::OrderPage::Pendentes);
    rx.once("POST", "/rx/pedidos", ScriptedAnswer::ok(R"({"success":false,"message":"unidade inválida"})"));
    console.gerar();
    EXPECT_NE(rx.requestsTo("POST", "/rx/pedidos").at(0).body.find(R"("numero":"20")"), std::string::npos);
    EXPECT_EQ(log.back(), "Atenção! Falha no Envio do Pedido - {\"success\":false,\"message\":\"unidade inválida\"}, "
                          "verique no console de integração");
    EXPECT_EQ(lista(console::OrderPage::Pendentes), (std::vector<long long>{20, 21}));
}

} // namespace
