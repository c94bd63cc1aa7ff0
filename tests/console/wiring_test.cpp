// The wiring layer: a console gets its flows only from wiring::ligarFluxos,
// and the joined buttons run their flows on the settings of the company
// selected at the click.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console_fixture.h"
#include "dispatch/gerar_flow.h"
#include "errors/abort.h"
#include "returns/return_flow.h"
#include "ui/scripted_dialogs.h"
#include "wiring/fluxos_console.h"

namespace {

struct Wiring : ::testing::Test {
    consoletest::Erp erp;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    console::Console console{erp.connection, dialogs, progress};
};

TEST_F(Wiring, EveryButtonOfAConsoleWithoutFlowsSaysSoAndTheWiringJoinsThem) {
    const std::pair<const char*, void (console::Console::*)()> botoes[] = {
        {"gerar", &console::Console::gerar},
        {"processarRetorno", &console::Console::processarRetorno},
        {"cargaProdutos", &console::Console::cargaProdutos},
        {"cargaVeiculos", &console::Console::cargaVeiculos},
        {"cargaClientes", &console::Console::cargaClientes},
    };
    for (const auto& [nome, botao] : botoes) {
        SCOPED_TRACE(nome);
        dialogs.shown.clear();
        (console.*botao)();
        EXPECT_TRUE(dialogs.showed(console::kAcaoSemFluxo));
    }

    wiring::ligarFluxos(console, wiring::ambienteDoSistema());
    ASSERT_NE(console.fluxos(), nullptr);
    EXPECT_NE(dynamic_cast<wiring::FluxosDoConsole*>(console.fluxos()), nullptr);
}

TEST_F(Wiring, GerarRunsTheRegistryCheckOnThePendingListWithTheSelectedCompanysLayout) {
    erp.addCompany(2, "Beta Ravex", 4);
    std::vector<const console::OrderList*> checked;
    wiring::PecasConsole pecas;
    pecas.verificarCadastro = [&](const registry::ContextoVerificacao& c) -> registry::BatchSummary {
        checked.push_back(&c.pedidos);
        throw errors::SilentAbort(); // stops the dispatch before it asks anything
    };
    wiring::ligarFluxos(console, wiring::ambienteDoSistema(), pecas);
    console.orderPage = console::OrderPage::Pendentes;

    // Layout 4 refuses before the check; the same console on a layout-3
    // company runs the check on its pending list.
    console.selecionarEmpresa(2);
    console.gerar();
    EXPECT_TRUE(dialogs.showed(dispatch::kEnviarIndisponivel));
    EXPECT_TRUE(checked.empty());

    console.selecionarEmpresa(1);
    console.gerar();
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0], &console.pedidos);
}

TEST_F(Wiring, ProcessarRetornoFollowsTheCompanyBoxAndTheWindowsPieces) {
    erp.addCompany(2, "Beta Visilog", 2);
    int focused = 0;
    wiring::PecasConsole pecas;
    pecas.focarEmpresa = [&] { ++focused; };
    wiring::ligarFluxos(console, wiring::ambienteDoSistema(), pecas);

    // The Visilog company's flow asks its route service, whose address this
    // company lacks: the error names the setting, so the click took the
    // Visilog branch of the company the box now shows.
    console.selecionarEmpresa(2);
    try {
        console.processarRetorno();
        ADD_FAILURE() << "the Visilog branch did not run";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("URL_WS_VISILOG"), std::string::npos) << e.what();
    }

    // Company 0 (none selected) with a layout that imports: the window's
    // company box gets the focus.
    erp.addCompany(0, "Nenhuma", 3);
    console.selecionarEmpresa(0);
    console.processarRetorno();
    EXPECT_TRUE(dialogs.showed(returns::kMsgSelectCompany));
    EXPECT_EQ(focused, 1);
}

} // namespace
