// The three order lists: which orders each lists, the columns it fills, the
// totals, the ticks and their walks over the rows the grid shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "console/console.h"
#include "console/order_queries.h"
#include "console_fixture.h"
#include "database/error.h"
#include "ui/scripted_dialogs.h"

using consoletest::Erp;
using consoletest::Item;
using consoletest::Order;

namespace {

// The members are declared in the order they depend on each other: console is built from
// erp.connection, dialogs and progress, so those three must come before it, and they outlive it at
// destruction. Google Test makes a new fixture for each test, so orders added in one test never
// reach the next.
struct ConsoleOnErp : ::testing::Test {
    Erp erp;
    ui::ScriptedDialogs dialogs;
    ui::NullProgress progress;
    console::Console console{erp.connection, dialogs, progress};

    // Company and dates are set before reabrir, since the list is filled for the selection in
    // force at that moment. The parsed dates are dereferenced unchecked, so de and ate must be
    // valid ISO text. Only the given page is reopened.
    void open(console::OrderPage page, const std::string& de = "2026-12-01", const std::string& ate = "2026-12-15",
              long long empresa = 1) {
        console.selecionarEmpresa(empresa);
        console.dataInicial = *db::DateTime::parseIso(de);
        console.dataFinal = *db::DateTime::parseIso(ate);
        console.reabrir(page);
    }
    // Reads through visibleRows, so a column filter narrows the result. The values it yields are
    // row indexes into l.data, not order numbers.
    std::vector<long long> orders(const console::OrderList& l) {
        std::vector<long long> out;
        for (auto r : l.visibleRows()) out.push_back(l.data.at(r, "SEQUENCIAL_PEDIDO").asInt());
        return out;
    }
};

// Which list an order lands in, one variation of the plain order per case.
struct ListingCase {
    const char* what;
    std::function<void(Erp&)> setUp; // adds order 1
    // At most one flag is true in a case; all three false means that no list shows the order.
    bool pendente, inconsistente, enviado;
};

TEST_F(ConsoleOnErp, ListingRulesPlaceEachOrderInItsList) {
    // Neighbouring cases isolate one rule each. An unknown category keeps an order out of the
    // pending list, yet a blocked order with the same category is still held back. One unlabelled
    // item is enough to stay pending, and a sent order is listed even when cancelled.
    const ListingCase cases[] = {
        {"plain closed order", [](Erp& e) { e.addPlainOrder(1); }, true, false, false},
        {"not closed", [](Erp& e) { Order o{1}; o.fechado = 0; e.addOrder(o); e.addItem(1, {}); }, false, false, false},
        {"other situation", [](Erp& e) { e.addPlainOrder(1, 100, "A"); }, false, false, false},
        {"issued after the period",
         [](Erp& e) { Order o{1}; o.emissao = "2026-12-16 00:00:00"; e.addOrder(o); e.addItem(1, {}); }, false, false,
         false},
        {"already sent", [](Erp& e) { e.addPlainOrder(1); e.markSent(1); }, false, false, true},
        {"integration record not yet sent", [](Erp& e) { e.addPlainOrder(1); e.markSent(1, "X", "P"); }, false, false,
         false},
        {"blocked in the registry",
         [](Erp& e) { Order o{1}; o.sintegra = "B"; e.addOrder(o); e.addItem(1, {}); }, false, true, false},
        {"cleared in the registry",
         [](Erp& e) { Order o{1}; o.sintegra = "H"; e.addOrder(o); e.addItem(1, {}); }, true, false, false},
        {"every item labelled",
         [](Erp& e) { e.addOrder(Order{1}); Item i; i.rotulo = "R1"; e.addItem(1, i); }, false, false, false},
        {"one labelled and one unlabelled item",
         [](Erp& e) { e.addOrder(Order{1}); Item i; i.rotulo = "R1"; e.addItem(1, i); e.addItem(1, {}); }, true,
         false, false},
        {"customer state unknown", [](Erp& e) { e.addPlainOrder(1, 102); }, false, false, false},
        {"no representative",
         [](Erp& e) { Order o{1}; o.representante = std::nullopt; e.addOrder(o); e.addItem(1, {}); }, false, false,
         false},
        {"blocked, category unknown",
         [](Erp& e) { Order o{1}; o.categoria = 99; o.sintegra = "B"; e.addOrder(o); e.addItem(1, {}); }, false, true,
         false},
        {"category unknown", [](Erp& e) { Order o{1}; o.categoria = 99; e.addOrder(o); e.addItem(1, {}); }, false,
         false, false},
        {"cancelled and sent: still listed as sent",
         [](Erp& e) { e.addPlainOrder(1, 100, "C"); e.markSent(1); }, false, false, true},
        {"other company", [](Erp& e) { Order o{1}; o.empresa = 2; e.addOrder(o); e.addItem(1, {}); }, false, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every setUp adds an order numbered 1, so each case needs its own database and a console
        // bound to it; the fixture's own erp and console stay unused here.
        Erp fresh;
        c.setUp(fresh);
        console::Console con(fresh.connection, dialogs, progress);
        con.selecionarEmpresa(1);
        con.dataInicial = *db::DateTime::parseIso("2026-12-01");
        con.dataFinal = *db::DateTime::parseIso("2026-12-15");
        // Each reabrir fills one list, so all three are reopened before counting; otherwise an
        // order landing in a wrong list could go unnoticed.
        con.reabrir(console::OrderPage::Pendentes);
        con.reabrir(console::OrderPage::Inconsistentes);
        con.reabrir(console::OrderPage::Enviados);
        EXPECT_EQ(con.pedidos.count(), c.pendente ? 1u : 0u);
        EXPECT_EQ(con.pedidosInconsistentes.count(), c.inconsistente ? 1u : 0u);
        EXPECT_EQ(con.pedidosEnviados.count(), c.enviado ? 1u : 0u);
    }
}

TEST_F(ConsoleOnErp, DeliveryDateFilterTakesWholeDaysAtMidnightOnly) {
    erp.addCompany(2, "Beta", 3, "T");
    // Only the first element names std::pair; the other braces convert to the type deduced from
    // it.
    for (auto [seq, entrega] : {std::pair{1, "2026-12-10 00:00:00"}, {2, "2026-12-10 08:00:00"},
                                {3, "2026-12-09 23:59:59"}}) {
        Order o{seq};
        o.empresa = 2;
        o.entrega = entrega;
        erp.addOrder(o);
        erp.addItem(seq, {});
    }
    // A period typed with a time of day is cut to the day first.
    open(console::OrderPage::Pendentes, "2026-12-10 15:00:00", "2026-12-10 18:30:00", 2);
    // Both ends of the period are cut to midnight of the 10th. Order 1 falls exactly there; order
    // 2, at 08:00 the same day, is already past the end, and order 3 is one second too early.
    EXPECT_EQ(orders(console.pedidos), (std::vector<long long>{1}));
}

TEST_F(ConsoleOnErp, UnknownDateFilterAndMissingParameterRowListNothing) {
    erp.addCompany(3, "Gama", 3, "X");
    erp.addCompany(4, "Delta", 3, "");
    // Company 4 must come last, because the layout check after the loop reads whichever company is
    // still selected. The orders are numbered 13 and 14, so they do not collide in the shared
    // database.
    for (long long e : {3, 4}) {
        Order o{10 + e};
        o.empresa = e;
        erp.addOrder(o);
        erp.addItem(10 + e, {});
        open(console::OrderPage::Pendentes, "2026-12-01", "2026-12-15", e);
        // An unusable filter gives an open list without rows, not an error and not a closed list.
        EXPECT_TRUE(console.pedidos.isOpen);
        EXPECT_EQ(console.pedidos.count(), 0u);
    }
    EXPECT_EQ(console.layout(), settings::PlannerLayout::Other); // no parameter row: layout reads as 0
}

// Three orders cover the sources of the address: order 7 has a ship-to customer and a delivery
// place, order 8 has neither, and order 9 uses customer 100 directly, to show the address that
// order 7's delivery place replaced.
TEST_F(ConsoleOnErp, PendingColumnsComeFromShipToCustomerAndDeliveryPlace) {
    Order o{7};
    o.cliente = 101;
    o.clienteRemessa = 100;
    o.localEntrega = 500;
    o.situacao = "L";
    erp.addOrder(o);
    erp.addItem(7, {});
    Order plain{8};
    plain.cliente = 101;
    plain.observacao = "Entregar pela manhã, portão dos fundos";
    erp.addOrder(plain);
    erp.addItem(8, {});
    open(console::OrderPage::Pendentes);
    auto& d = console.pedidos.data;
    ASSERT_EQ(d.size(), 2u);
    // The ship-to customer 100 wins over the buyer 101, for the code as well as the name.
    EXPECT_EQ(d.at(0, "CODIGO_CLIENTE").asInt(), 100);
    EXPECT_EQ(d.at(0, "RAZAO_SOCIAL").asString(), "Mercado São João Ltda");
    EXPECT_EQ(d.at(0, "ENDERECO").asString(), "Estrada do Depósito");
    EXPECT_EQ(d.at(0, "NUMERO").asInt(), 0);
    EXPECT_EQ(d.at(0, "CIDADE").asString(), "Uberaba");
    EXPECT_EQ(d.at(0, "ESTADO").asString(), "Minas Gerais");
    EXPECT_EQ(d.at(0, "CEP").asString(), "38000000");
    EXPECT_EQ(d.at(0, "OBSERVACAO_PEDIDO").asString(), "Mercadinho do João");
    EXPECT_EQ(d.at(0, "TELEFONE").asString(), "11555512340009876543");
    EXPECT_EQ(d.at(0, "FAX").asString(), d.at(0, "TELEFONE").asString());
    EXPECT_EQ(d.at(0, "NOME").asString(), "Capital");
    EXPECT_EQ(d.at(0, "REPRESENTANTE").asString(), "Vendedor Um");
    EXPECT_EQ(d.at(0, "CONSULTA_SEFAZ").asInt(), 1);
    EXPECT_EQ(d.at(0, "DESCRICAO_TIPO_CLIENTE").asString(), "Varejo");
    EXPECT_EQ(d.at(0, "DESCRICAO_SETOR_ENTREGA").asString(), "Setor Norte");
    EXPECT_EQ(d.at(0, "ID_ENTRADA").asString(), "A");
    EXPECT_EQ(d.at(0, "TEMPO_SERVICO").asInt(), 20);
    EXPECT_TRUE(d.at(0, "PEDIDO_INATIVO").isNull());
    // Rows start unticked; 0 is the unticked state.
    EXPECT_EQ(d.at(0, "SELECIONADO").asInt(), 0);
    EXPECT_TRUE(d.at(0, "DATA_EMISSAO").isDate());
    // Order 8: the customer's own address, blanks for what it lacks.
    EXPECT_EQ(d.at(1, "ENDERECO").asString(), "Av. Brasil");
    EXPECT_EQ(d.at(1, "BAIRRO").asString(), " ");
    EXPECT_EQ(d.at(1, "CIDADE").asString(), " ");
    // The expected text is the first 20 characters of the note. The accented letter takes two
    // bytes in UTF-8, so cutting at 20 bytes instead would lose the comma.
    EXPECT_EQ(d.at(1, "OBSERVACAO_PEDIDO").asString(), "Entregar pela manhã,");
    // Unlike the missing address parts above, which read as a single space, these two stay null,
    // so a reader of the row has to test for both forms.
    EXPECT_TRUE(d.at(1, "NOME").isNull());
    EXPECT_TRUE(d.at(1, "TELEFONE").isNull());

    Order c{9};
    c.cliente = 100;
    erp.addOrder(c);
    erp.addItem(9, {});
    open(console::OrderPage::Pendentes);
    // The list was reopened to take in order 9, which follows 7 and 8 as row 2. Street and house
    // number arrive here in one text.
    EXPECT_EQ(console.pedidos.data.at(2, "ENDERECO").asString(), "Rua das Flores, 120");
    EXPECT_EQ(console.pedidos.data.at(2, "CEP").asString(), "13010100");
}

TEST_F(ConsoleOnErp, ListsCarryTheirOwnColumns) {
    Order b{1};
    b.sintegra = "B";
    erp.addOrder(b);
    erp.addItem(1, {});
    erp.addPlainOrder(2);
    erp.markSent(2, "REMESSA_PEDIDO_01.TXT");
    open(console::OrderPage::Inconsistentes);
    // Opening the second list selects the company again, and the held-back rows loaded just before
    // must survive that.
    open(console::OrderPage::Enviados);
    auto& h = console.pedidosInconsistentes.data;
    auto& s = console.pedidosEnviados.data;
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.at(0, "SITUACAO_SINTEGRA").asString(), "Bloqueado na SEFAZ");
    // Some of these names, such as CONSULTA_SEFAZ, do exist in the pending list, so the three
    // lists cannot be read with one shared set of columns.
    for (const char* absent : {"CGC", "CODIGO_EMPRESA", "TIPO_PESSOA", "CONSULTA_SEFAZ", "DESCRICAO_TIPO_CLIENTE",
                               "INSCRICAO_ESTADUAL", "E_MAIL", "CONTATO", "ID_INTEGRACAO_RAVEX", "CODIGO_REPRESENTANTE"}) {
        EXPECT_FALSE(h.hasColumn(absent)) << absent;
        EXPECT_FALSE(s.hasColumn(absent)) << absent;
    }
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s.at(0, "NOME_ARQUIVO").asString(), "REMESSA_PEDIDO_01.TXT");
    for (const char* absent : {"SITUACAO_SINTEGRA", "NUMERO", "SEQUENCIAL_ROMANEIO"}) EXPECT_FALSE(s.hasColumn(absent));
}

// The totals of one order made of the given items.
struct TotalsCase {
    const char* what;
    std::vector<Item> items;
    // Expected sums over all the items of the order: volumes, weight and value.
    double qtde, peso, valor;
};

// Starts from the default item, so a case spells out only the fields that matter to it. The
// expected numbers therefore also depend on those defaults: quantity 1, price 10 and product 1,
// which weighs 4 net.
Item make(std::function<void(Item&)> f) {
    Item i;
    f(i);
    return i;
}

TEST_F(ConsoleOnErp, TotalsFollowTheVolumeWeightAndValueRules) {
    // An unshipped weight item counts quantity over average weight, but at least one volume: 3 / 4
    // gives 1 and 10 / 4 gives 2.5. The minimum applies per item, so the labelled case adds 5 / 4
    // and 1 to reach 2.25. Rounding is per item too: 0.334 twice gives 0.66, where rounding the
    // sum would give 0.67. With mode B only the value uses the weighed quantity, 99 x 10 = 990,
    // while the weight stays 8.
    const TotalsCase cases[] = {
        {"weight item 3 over 4 counts one volume", {make([](Item& i) { i.quantidade = 3; i.pesoMedio = 4; })}, 1, 3,
         30},
        {"weight item 10 over 4 counts 2.5", {make([](Item& i) { i.quantidade = 10; i.pesoMedio = 4; })}, 2.5, 10,
         100},
        {"weight item falls back to the product's net weight",
         {make([](Item& i) { i.quantidade = 12; i.produto = 1; })}, 3, 12, 120},
        {"unit item: quantity, weight from average weight",
         {make([](Item& i) { i.tipoUnidade = "U"; i.quantidade = 6; i.pesoMedio = 1.5; i.produto = 2; })}, 6, 9, 60},
        {"unit item without quantity counts one volume",
         {make([](Item& i) { i.tipoUnidade = "U"; i.quantidade = std::nullopt; i.produto = 2; })}, 1, 0, 0},
        {"unit item sold by KG: quantity x net weight x price",
         {make([](Item& i) { i.tipoUnidade = "U"; i.quantidade = 3; i.produto = 4; })}, 3, 6, 60},
        {"shipped unit item with shipping mode",
         {make([](Item& i) {
             i.tipoUnidade = "U"; i.produto = 2; i.expedido = 1; i.modoEmbarque = "A";
             // The shipped 5 replaces the ordered 6 for volumes and value (5 x 10 = 50), and the
             // weighed 7.5 is taken as the weight.
             i.quantidade = 6; i.quantidadeExpedido = 5; i.quantidadePeso = 7.5; })},
         5, 7.5, 50},
        {"shipped item with null shipping mode weighs by the unshipped rule",
         {make([](Item& i) {
             i.tipoUnidade = "U"; i.produto = 2; i.expedido = 1; i.quantidade = 6; i.pesoMedio = 2;
             // The 99 must not surface anywhere: the weight is 6 x 2 = 12 and the value 6 x 10 =
             // 60.
             i.quantidadePeso = 99; })},
         6, 12, 60},
        {"shipped item with mode B weighs by the unshipped rule",
         {make([](Item& i) { i.expedido = 1; i.modoEmbarque = "B"; i.quantidade = 8; i.quantidadePeso = 99; })}, 8, 8,
         990},
        {"shipped weight item with zero shipped quantities",
         {make([](Item& i) {
             // Zero shipped quantities fall back to the ordered 8, for weight and value alike.
             // Being shipped, the item counts 8 volumes instead of 8 / 4 = 2.
             i.expedido = 1; i.modoEmbarque = "A"; i.quantidade = 8; i.quantidadeExpedido = 0; i.quantidadePeso = 0; })},
         8, 8, 80},
        {"shipped unit item sold by KG without weighed quantity",
         {make([](Item& i) { i.tipoUnidade = "U"; i.produto = 4; i.expedido = 1; i.quantidade = 3; })}, 3, 6, 60},
        {"values are rounded per item",
         {make([](Item& i) { i.valorUnitario = 0.334; }), make([](Item& i) { i.valorUnitario = 0.334; })}, 2, 2,
         0.66},
        {"a null price counts zero",
         {make([](Item& i) { i.valorUnitario = std::nullopt; }), make([](Item& i) { i.quantidade = 2; })}, 2, 3, 20},
        {"labelled items count in the totals",
         {make([](Item& i) { i.rotulo = "R"; i.quantidade = 5; }), make([](Item&) {})}, 2.25, 6, 60},
    };
    long long seq = 100;
    for (const auto& c : cases) {
        // Order numbers rise with the cases, from 101, so that row r of the list belongs to
        // cases[r]. A new case can go anywhere in the array, but the list must keep coming back in
        // order number.
        erp.addOrder(Order{++seq});
        for (const auto& i : c.items) erp.addItem(seq, i);
    }
    open(console::OrderPage::Pendentes);
    auto& d = console.pedidos.data;
    // Stops the test here on a mismatch, since the loop below indexes cases by the list's row.
    ASSERT_EQ(d.size(), std::size(cases));
    for (std::size_t r = 0; r < d.size(); ++r) {
        SCOPED_TRACE(cases[r].what);
        EXPECT_DOUBLE_EQ(d.at(r, "TOTAL_QTDE").asDouble(), cases[r].qtde);
        EXPECT_DOUBLE_EQ(d.at(r, "TOTAL_PESO").asDouble(), cases[r].peso);
        // The value gets an explicit tolerance because amounts such as 0.66 have no exact binary
        // form.
        EXPECT_NEAR(d.at(r, "VALOR_TOTAL").asDouble(), cases[r].valor, 1e-9);
    }
    EXPECT_EQ(console.pedidos.displayFormats.at("TOTAL_PESO"), "##,##0.00");
    // The volume format shows no decimals, although the data may hold a fraction such as 2.5.
    EXPECT_EQ(console.pedidos.displayFormats.at("TOTAL_QTDE"), "##,##0");
}

TEST_F(ConsoleOnErp, ItemWithoutUsableWeightFailsTheListAndLeavesItClosed) {
    erp.addPlainOrder(1);
    // Opened once with a countable order, so that the failing reopen has a row to discard;
    // starting from a closed list would prove less.
    open(console::OrderPage::Pendentes);
    ASSERT_EQ(console.pedidos.count(), 1u);
    Order o{2};
    erp.addOrder(o);
    Item i;
    i.produto = 3; // no net weight
    i.pesoMedio = std::nullopt;
    // With neither an average nor a net weight, the volume would be a division by zero, which
    // surfaces as a db::Error from the reopen.
    erp.addItem(2, i);
    EXPECT_THROW(open(console::OrderPage::Pendentes), db::Error);
    EXPECT_FALSE(console.pedidos.isOpen);
    EXPECT_TRUE(console.pedidos.visibleRows().empty());
}

// Ticking, inverting and clearing act on the filtered rows only, while ticks on rows outside the
// filter are kept. Odd orders belong to customer 100 and even ones to 103, whose name the filter
// text matches.
TEST_F(ConsoleOnErp, SelectionWalksTheRowsTheGridShows) {
    for (long long s = 1; s <= 5; ++s) erp.addPlainOrder(s, s % 2 ? 100 : 103);
    open(console::OrderPage::Pendentes);
    auto& l = console.pedidos;
    l.setColumnFilter("RAZAO_SOCIAL", "boi");
    EXPECT_EQ(orders(l), (std::vector<long long>{2, 4}));
    l.selectAll();
    l.clearFilters();
    auto ticked = [&] {
        std::vector<long long> out;
        for (auto r : l.tickedRows()) out.push_back(l.data.at(r, "SEQUENCIAL_PEDIDO").asInt());
        return out;
    };
    EXPECT_EQ(ticked(), (std::vector<long long>{2, 4}));
    // No filter is active now, so all five rows flip: 2 and 4 lose their tick and 1, 3 and 5 gain
    // one.
    l.invert();
    EXPECT_EQ(ticked(), (std::vector<long long>{1, 3, 5}));
    l.setColumnFilter("SEQUENCIAL_PEDIDO", "3");
    // Only order 3 is shown, so only its tick goes; 1 and 5 keep theirs.
    l.clearAll();
    l.clearFilters();
    EXPECT_EQ(ticked(), (std::vector<long long>{1, 5}));
    // Reopening discards every tick.
    open(console::OrderPage::Pendentes);
    EXPECT_TRUE(l.tickedRows().empty());
}

// Situations C and R turn a sent row red in its data columns, but the tick column stays plain even
// there. Rows 0 to 2 are orders 1 to 3.
TEST_F(ConsoleOnErp, RedTextMarksCancelledAndRejectedSentOrders) {
    erp.addPlainOrder(1, 100, "C");
    erp.markSent(1);
    erp.addPlainOrder(2, 100, "R");
    erp.markSent(2);
    erp.addPlainOrder(3);
    erp.markSent(3);
    open(console::OrderPage::Enviados);
    auto& l = console.pedidosEnviados;
    ASSERT_EQ(l.count(), 3u);
    EXPECT_TRUE(l.isRed(0, "RAZAO_SOCIAL"));
    EXPECT_TRUE(l.isRed(1, "TOTAL_PESO"));
    EXPECT_FALSE(l.isRed(2, "RAZAO_SOCIAL"));
    EXPECT_FALSE(l.isRed(0, "SELECIONADO"));
    // The held-back list carries no red rule at all.
    EXPECT_FALSE(console.pedidosInconsistentes.redRow);
}

} // namespace
