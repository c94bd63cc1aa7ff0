// The lists' totals come from one grouped pass over the items of the
// period's orders: an item that cannot be counted (a volume dividing by zero)
// fails only a list that shows its order, and an item without a product
// counts for the label test but not in the totals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console_fixture.h"
#include "database/error.h"
#include "ui/scripted_dialogs.h"

using consoletest::Erp;
using consoletest::Item;
using consoletest::Order;

namespace {

// Product 3 has no net weight: an unshipped weight item without an average
// weight divides its quantity by zero.
Item semPeso() {
    Item i;
    i.produto = 3;
    return i;
}

struct ZeroCase {
    const char* what;
    std::function<void(Erp&)> setUp; // adds order 2 next to the plain order 1
    console::OrderPage page;
    bool fails;
};

TEST(ListTotalsPass, AVolumeDividingByZeroFailsOnlyTheListThatShowsItsOrder) {
    const ZeroCase cases[] = {
        {"every item labelled: not pending, the list opens",
         [](Erp& e) {
             e.addOrder(Order{2});
             Item i = semPeso();
             i.rotulo = "R";
             e.addItem(2, i);
         },
         console::OrderPage::Pendentes, false},
        {"already sent: not pending, the list opens",
         [](Erp& e) {
             e.addOrder(Order{2});
             e.addItem(2, semPeso());
             e.markSent(2);
         },
         console::OrderPage::Pendentes, false},
        {"already sent: the sent list shows it and fails",
         [](Erp& e) {
             e.addOrder(Order{2});
             e.addItem(2, semPeso());
             e.markSent(2);
         },
         console::OrderPage::Enviados, true},
        {"blocked in the registry: not pending, the list opens",
         [](Erp& e) {
             Order o{2};
             o.sintegra = "B";
             e.addOrder(o);
             e.addItem(2, semPeso());
         },
         console::OrderPage::Pendentes, false},
        {"blocked in the registry: the held-back list shows it and fails",
         [](Erp& e) {
             Order o{2};
             o.sintegra = "B";
             e.addOrder(o);
             e.addItem(2, semPeso());
         },
         console::OrderPage::Inconsistentes, true},
        {"pending: the list fails",
         [](Erp& e) {
             e.addOrder(Order{2});
             e.addItem(2, semPeso());
         },
         console::OrderPage::Pendentes, true},
        {"a quantity that is null divides nothing",
         [](Erp& e) {
             e.addOrder(Order{2});
             Item i = semPeso();
             i.quantidade = std::nullopt;
             e.addItem(2, i);
         },
         console::OrderPage::Pendentes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Erp erp;
        erp.addPlainOrder(1);
        erp.markSent(1);
        erp.addPlainOrder(3);
        c.setUp(erp);
        ui::ScriptedDialogs dialogs;
        ui::NullProgress progress;
        console::Console console{erp.connection, dialogs, progress};
        console.selecionarEmpresa(1);
        console.dataInicial = *db::DateTime::parseIso("2026-12-01");
        console.dataFinal = *db::DateTime::parseIso("2026-12-15");
        if (c.fails) {
            EXPECT_THROW(console.reabrir(c.page), db::Error);
            EXPECT_FALSE(console.lista(c.page).isOpen);
        } else {
            ASSERT_NO_THROW(console.reabrir(c.page));
            EXPECT_TRUE(console.lista(c.page).isOpen);
        }
    }
}

TEST(ListTotalsPass, AnItemWithoutProductCountsForTheLabelTestButNotInTheTotals) {
    Erp erp;
    // Order 1: its only unlabelled item has no product; order 2: every
    // item labelled, one of them without a product.
    erp.addOrder(Order{1});
    Item orfao;
    orfao.produto = 999;
    orfao.quantidade = 7;
    erp.addItem(1, orfao);
    Item rotulado;
    rotulado.rotulo = "R";
    rotulado.quantidade = 2;
    erp.addItem(1, rotulado);
    erp.addOrder(Order{2});
    Item orfaoRotulado = orfao;
    orfaoRotulado.rotulo = "R";
    erp.addItem(2, orfaoRotulado);
    erp.addItem(2, rotulado);

    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    console::Console console{erp.connection, dialogs, progress};
    console.selecionarEmpresa(1);
    console.dataInicial = *db::DateTime::parseIso("2026-12-01");
    console.dataFinal = *db::DateTime::parseIso("2026-12-15");
    console.reabrir(console::OrderPage::Pendentes);
    const auto& d = console.pedidos.data;
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d.at(0, "SEQUENCIAL_PEDIDO").asInt(), 1);
    // Only the labelled item with its product: 2 kg over product 1's 4 kg
    // counts one volume, weighs 2, is worth 2 x 10.
    EXPECT_DOUBLE_EQ(d.at(0, "TOTAL_QTDE").asDouble(), 1);
    EXPECT_DOUBLE_EQ(d.at(0, "TOTAL_PESO").asDouble(), 2);
    EXPECT_DOUBLE_EQ(d.at(0, "VALOR_TOTAL").asDouble(), 20);
}

} // namespace
