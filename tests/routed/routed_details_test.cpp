/*
 * Checks how marking manifests for cross docking rewrites the loading order of their orders, and
 * how the detail level follows. Marking copies the delivery order into the loading order;
 * unmarking reverses the loading order as it stands, so n orders go from k to n + 1 - k. Most
 * checks look at both the tables and the grid, which has to be reopened to agree with them.
 * Manifest 20 has loading started and must come through every operation unchanged.
 */
#include <gtest/gtest.h>

#include "console/routed/messages.h"
#include "routed_console_fixture.h"

namespace routed_test {
namespace {

// One import with three manifests: 10 (orders loaded 1, 2, 3; delivered
// 2, 3, 1), 20 (loading started), 30 (already marked for cross docking).
class RoutedDetailsTest : public RoutedConsole {
protected:
    void SetUp() override {
        RoutedConsole::SetUp();
        cliente(1, "Mercado Um", "-23.55", "-46.63");
        romaneio(10);
        romaneio(20);
        // The third argument is CROSS_DOCKING; the other two manifests leave it out and read as 0.
        romaneio(30, {}, 1);
        retorno(1, "2026-12-14 10:00:00");
        pedido(101, 1, 10, 1, 2);
        pedido(102, 1, 10, 2, 3);
        pedido(103, 1, 10, 3, 1);
        pedido(201, 1, 20, 1, 2);
        pedido(202, 1, 20, 2, 1);
        pedido(301, 1, 30, 2, 2);
        pedido(302, 1, 30, 1, 1);
        for (int p : {101, 102, 103, 201, 202, 301, 302}) vinculo(1, p);
        // One picked lot on order 201 is enough to block the whole of manifest 20, order 202
        // included.
        lote(201);
        // The list was built before these rows were inserted, so it has to be read again before
        // the detail level can show its current import.
        lista->reabrir();
        detalhes->mostrar();
    }
};

TEST_F(RoutedDetailsTest, CrossDockingOnGivesDeliveryOrderOffGivesReverse) {
    detalhes->selecionarRomaneio(10);
    ASSERT_TRUE(detalhes->alterarCrossDocking(detalhes->qryRomaneios.recNo(), true));
    // Listed by order number: 101, 102 and 103 take their delivery orders 2, 3 and 1.
    EXPECT_EQ(ordens(10), (std::vector<std::int64_t>{2, 3, 1}));
    EXPECT_EQ(crossDocking(10), 1);
    EXPECT_EQ(marcaNaGrade(10), 1);
    // The detail level was reopened: it shows the new loading order.
    EXPECT_EQ(ordensNaGrade(10), (std::vector<std::int64_t>{1, 2, 3}));

    // From 1, 2, 3 (orders 103, 101, 102), off reverses.
    ASSERT_TRUE(detalhes->alterarCrossDocking(detalhes->qryRomaneios.recNo(), false));
    // With three orders each value k becomes 4 - k: 2, 3, 1 turns into 2, 1, 3.
    EXPECT_EQ(ordens(10), (std::vector<std::int64_t>{2, 1, 3}));
    EXPECT_EQ(crossDocking(10), 0);
    EXPECT_EQ(marcaNaGrade(10), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RoutedDetailsTest, DesmarcarTodosTwiceReversesTwiceAndSkipsStartedLoading) {
    detalhes->desmarcarTodos();
    // Manifest 10 was not marked, yet it is reversed all the same: unmarking all acts on the
    // manifests whatever their mark. That is why a second call brings back 1, 2, 3.
    EXPECT_EQ(ordens(10), (std::vector<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(ordens(30), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(crossDocking(30), 0);
    EXPECT_EQ(marcaNaGrade(30), 0);
    detalhes->desmarcarTodos();
    EXPECT_EQ(ordens(10), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(ordens(30), (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(ordensNaGrade(10), (std::vector<std::int64_t>{1, 2, 3}));
    // Loading started: never touched, no message.
    EXPECT_EQ(ordens(20), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RoutedDetailsTest, SelecionarTodosAndInverterSelecao) {
    detalhes->selecionarTodos();
    EXPECT_EQ(ordens(10), (std::vector<std::int64_t>{2, 3, 1}));
    EXPECT_EQ(crossDocking(10), 1);
    EXPECT_EQ(crossDocking(20), 0);
    EXPECT_EQ(marcaNaGrade(20), 0);
    EXPECT_EQ(ordens(20), (std::vector<std::int64_t>{1, 2}));

    // Written straight to the table so that 10 and 30 differ, and one inversion has to go both
    // ways. The grid knows nothing of it until mostrar reads the rows again.
    exec("UPDATE NORVA_VEN.ROMANEIO SET CROSS_DOCKING = 0 WHERE SEQUENCIAL_ROMANEIO = 30");
    detalhes->mostrar(); // 10 marked, 30 unmarked
    detalhes->inverterSelecao();
    EXPECT_EQ(crossDocking(10), 0);
    EXPECT_EQ(ordens(10), (std::vector<std::int64_t>{2, 1, 3})); // 2, 3, 1 reversed
    EXPECT_EQ(crossDocking(30), 1);
    EXPECT_EQ(ordens(30), (std::vector<std::int64_t>{2, 1})); // delivery order
    EXPECT_EQ(crossDocking(20), 0);
}

TEST_F(RoutedDetailsTest, AManifestWithLoadingStartedRefuses) {
    for (bool marcar : {true, false}) {
        SCOPED_TRACE(marcar);
        dialogs.shown.clear();
        // Stores the opposite of what is about to be asked, so each pass requests a real change:
        // marking starts from 0, unmarking from 1. The refusal must leave that stored value in
        // place.
        exec("UPDATE NORVA_VEN.ROMANEIO SET CROSS_DOCKING = :X WHERE SEQUENCIAL_ROMANEIO = 20", {{"X", marcar ? 0 : 1}});
        detalhes->mostrar();
        detalhes->selecionarRomaneio(20);
        EXPECT_FALSE(detalhes->alterarCrossDocking(detalhes->qryRomaneios.recNo(), marcar));
        ASSERT_EQ(dialogs.texts(ui::ShownMessage::Kind::Warning),
                  (std::vector<std::string>{routed::msg::kCarregamentoIniciado}));
        EXPECT_EQ(ordens(20), (std::vector<std::int64_t>{1, 2}));
        EXPECT_EQ(crossDocking(20), marcar ? 0 : 1);
        // The box shows what the manifest really has.
        EXPECT_EQ(marcaNaGrade(20), marcar ? 0 : 1);
    }
}

TEST_F(RoutedDetailsTest, DetailLevelFollowsTheCurrentManifest) {
    ASSERT_EQ(detalhes->qryRomaneios.size(), 3u);
    EXPECT_EQ(detalhes->idRetorno(), 1);
    EXPECT_EQ(detalhes->romaneioAtual(), 10); // first row after showing
    std::vector<std::int64_t> pedidos;
    detalhes->selecionarRomaneio(30);
    for (auto r : detalhes->pedidosDoRomaneio()) pedidos.push_back(detalhes->qryPedidos.at(r, "SEQUENCIAL_PEDIDO").asInt());
    // Sorted by loading order, not order number: 302 is loaded first and 301 second.
    EXPECT_EQ(pedidos, (std::vector<std::int64_t>{302, 301}));
    auto map = detalhes->mapaAtual();
    EXPECT_EQ(map.romaneio, 30);
    // Both orders belong to customer 1 and share its coordinates, yet each gets a stop of its own.
    EXPECT_EQ(map.stops.size(), 2u);
}

TEST_F(RoutedDetailsTest, ColumnsAndButtonsFollowLayoutAndParameter) {
    struct Case {
        int layout, crossDocking;
        // The two flags vary independently: the first is expected only with layout 4, the second
        // only with cross docking parameter 1, so a parameter of 2 hides it just as 0 does.
        bool idRavex, cross;
    } cases[] = {{4, 1, true, true}, {3, 1, false, true}, {4, 0, true, false}, {5, 2, false, false}};
    for (const auto& c : cases) {
        parametros(c.layout, c.crossDocking);
        detalhes->mostrar();
        EXPECT_EQ(detalhes->mostrarIdRavex(), c.idRavex) << c.layout;
        EXPECT_EQ(detalhes->mostrarCrossDocking(), c.cross) << c.crossDocking;
    }
}

TEST_F(RoutedDetailsTest, AnEmptyListOpensAnEmptyWindow) {
    // A period with no imports; the detail level must then drop the rows of the import it showed
    // before.
    console->dataInicial = console->dataFinal = db::DateTime::fromParts(2027, 1, 1);
    lista->reabrir();
    ASSERT_TRUE(lista->empty());
    detalhes->mostrar();
    EXPECT_FALSE(detalhes->idRetorno());
    EXPECT_TRUE(detalhes->qryRomaneios.empty());
    EXPECT_TRUE(detalhes->qryPedidos.empty());
    EXPECT_FALSE(detalhes->romaneioAtual());
    EXPECT_EQ(detalhes->mapaAtual().romaneio, 0);
}

} // namespace
} // namespace routed_test
