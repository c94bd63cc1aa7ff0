// The console window offscreen: layouts, company change, page rules, ticks
// and the selection buttons over the grid's filter row.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "console/qt/console_window.h"
#include "console/qt/order_grid.h"
#include "console_fixture.h"
#include "fluxos_contados.h"
#include "window_fixture.h"
#include "errors/handler.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialogs.h"
#include "support/erp_database.h"

using consoletest::FluxosContados;
using consoletest::Item;
using consoletest::Order;
using Window = consoletest::Window;

namespace {

// One planner layout and what the window must show for it. The four flags are expected visibility:
// retorno covers both the return button and the routed-orders tab, the others one tab each.
struct LayoutCase {
    const char* what;
    int layout; // -1: parameter row with a null layout; -2: no parameter row
    const char* caption;
    bool retorno, carga, produtos, clientes;
    const char* gerar;
};

// Gives each case a company of its own and opens the window on it, so nothing set for one layout
// can carry over through a shared parameter row. Layout 4 is the odd one: it sends instead of
// writing files, so its buttons say "&Enviar" and the product and customer pages are hidden. An
// unknown layout must look just like a missing one.
TEST_F(Window, EachLayoutSetsCaptionPagesAndButtons) {
    const LayoutCase cases[] = {
        {"no parameter row", -2, "Integração Roteirização", false, false, true, true, "&Gerar"},
        {"null layout", -1, "Integração Roteirização", false, false, true, true, "&Gerar"},
        {"generic planner", 1, "Integração Pedidos Roteirizador", false, false, true, true, "&Gerar"},
        {"Visilog", 2, "Integração Pedidos - Visilog", true, false, true, true, "&Gerar"},
        {"PathFind", 3, "Integração Pedidos Pathfind", true, true, true, true, "&Gerar"},
        {"Ravex", 4, "Integração Pedidos Ravex 2.0", true, true, false, false, "&Enviar"},
        {"Roadnet", 5, "Integração Pedidos Roadnet", true, true, true, true, "&Gerar"},
        {"unknown layout", 6, "Integração Roteirização", false, false, true, true, "&Gerar"},
    };
    long long code = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Raised before use, so the cases run with companies 11 to 18 and stay clear of the seeded
        // company 1.
        ++code;
        // An empty filter makes addCompany skip the parameter row, which is how -2 differs from
        // -1.
        erp.addCompany(code, "Empresa " + std::to_string(code), c.layout, c.layout == -2 ? "" : "E");
        open(code);
        EXPECT_EQ(w->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(toolVisible("B_ProcessarRetorno"), c.retorno);
        EXPECT_EQ(tabVisible("pgPedidos", "tabPedidoRoteirizado"), c.retorno);
        EXPECT_EQ(tabVisible("pgPrincipal", "tbCargaInicial"), c.carga);
        EXPECT_EQ(tabVisible("pgCargaInicial", "tbProdutos"), c.produtos);
        EXPECT_EQ(tabVisible("pgCargaInicial", "tbCargaClientes"), c.clientes);
        EXPECT_TRUE(tabVisible("pgCargaInicial", "tbVeiculos"));
        EXPECT_EQ(child<QToolButton>("B_Gerar")->text().toStdString(), c.gerar);
        EXPECT_EQ(child<QToolButton>("btnCargaVeiculos")->text().toStdString(),
                  c.layout == 4 ? "&Enviar" : "Gerar Carga");
        auto* cmb = child<QComboBox>("cmbEmpresa");
        EXPECT_EQ(cmb->currentData().toLongLong(), code);
        // Codes below 100 are expected with one leading space, as in " 11 - Empresa 11".
        EXPECT_EQ(cmb->currentText().toStdString(),
                  (code < 100 ? " " : "") + std::to_string(code) + " - Empresa " + std::to_string(code));
        EXPECT_EQ(child<QTabWidget>("pgPrincipal")->currentWidget(), child("tabPedidos"));
        EXPECT_EQ(child<QTabWidget>("pgPedidos")->currentWidget(), child("tabPedidoPendente"));
        EXPECT_TRUE(child("pnlProgressBar")->isHidden());
        // No list opens at show.
        EXPECT_FALSE(w->console().pedidos.isOpen);
        // The global form pointer must follow the window opened last, on each turn of the loop.
        EXPECT_EQ(w.get(), F_IntegracaoPedidosRoteirizacao);
    }
}

TEST_F(Window, DefaultPeriodsComeFromTheServerDate) {
    // The clock is set before the database session opens: a server session
    // takes it when it opens.
    qputenv("ERP_SERVER_CLOCK", "2026-03-05T17:45:00");
    // A second Erp is needed because the fixture's own session is already open when the test body
    // starts, before the clock is set.
    consoletest::Erp noRelogio;
    testsupport::selectCompany(*noRelogio.session, 1);
    w = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(noRelogio.connection, &dialogs);
    w->prepararExibicao();
    qputenv("ERP_SERVER_CLOCK", "");
    // Both periods end on the server's day, with the time of 17:45 dropped. The orders start 30
    // days earlier (5 March back to 3 February) and the initial load 360 days earlier (back to 10
    // March 2025).
    EXPECT_EQ(child<QDateEdit>("edtDataInicial")->date(), QDate(2026, 2, 3));
    EXPECT_EQ(child<QDateEdit>("edtDataFinal")->date(), QDate(2026, 3, 5));
    EXPECT_EQ(child<QDateEdit>("cxDtInicialCargaDados")->date(), QDate(2025, 3, 10));
    EXPECT_EQ(child<QDateEdit>("cxDtFinalCargaDados")->date(), QDate(2026, 3, 5));
    // noRelogio is a local and goes at the end of this body, while w belongs to the fixture and
    // would outlive it.
    w.reset(); // before the session it uses
}

// The caption and the button captions follow the company in the box: a
// Ravex caption over a file-writing company (or the reverse) would promise
// the wrong action.
TEST_F(Window, CompanyChangeRedoesCaptionAndVisibility) {
    erp.addCompany(21, "Generico", 1);
    erp.addCompany(23, "Pathfind", 3);
    erp.addCompany(24, "Ravex", 4);
    open(21);
    auto* cmb = child<QComboBox>("cmbEmpresa");
    int i = cmb->findData(QVariant::fromValue<qlonglong>(23));
    cmb->setCurrentIndex(i);
    // Qt sends activated just for a choice made by the user, not for setCurrentIndex, so the test
    // emits it by hand to reach the window's handler.
    emit cmb->activated(i);
    EXPECT_EQ(w->console().empresa(), 23);
    EXPECT_EQ(w->console().layout(), settings::PlannerLayout::PathFind);
    EXPECT_EQ(w->windowTitle().toStdString(), "Integração Pedidos Pathfind");
    EXPECT_TRUE(toolVisible("B_ProcessarRetorno"));
    EXPECT_TRUE(tabVisible("pgPedidos", "tabPedidoRoteirizado"));
    EXPECT_TRUE(tabVisible("pgPrincipal", "tbCargaInicial"));
    // And back: hidden again.
    i = cmb->findData(QVariant::fromValue<qlonglong>(21));
    cmb->setCurrentIndex(i);
    emit cmb->activated(i);
    EXPECT_FALSE(toolVisible("B_ProcessarRetorno"));
    EXPECT_FALSE(tabVisible("pgPrincipal", "tbCargaInicial"));
    EXPECT_EQ(w->windowTitle().toStdString(), "Integração Pedidos Roteirizador");

    // Goes straight from the generic company to the sending one, so the button caption and the
    // product page have to change along with the title.
    i = cmb->findData(QVariant::fromValue<qlonglong>(24));
    cmb->setCurrentIndex(i);
    emit cmb->activated(i);
    EXPECT_EQ(w->windowTitle().toStdString(), "Integração Pedidos Ravex 2.0");
    EXPECT_EQ(child<QToolButton>("B_Gerar")->text().toStdString(), "&Enviar");
    EXPECT_FALSE(tabVisible("pgCargaInicial", "tbProdutos"));
    // Leaving the sending layout must undo both changes: the caption returns to "&Gerar" and the
    // product page comes back.
    i = cmb->findData(QVariant::fromValue<qlonglong>(23));
    cmb->setCurrentIndex(i);
    emit cmb->activated(i);
    EXPECT_EQ(child<QToolButton>("B_Gerar")->text().toStdString(), "&Gerar");
    EXPECT_TRUE(tabVisible("pgCargaInicial", "tbProdutos"));
}

// The vehicle page is still there after opening and goes away on the switch to the initial load.
// Products and customers must stay, so the rule touches that one page.
TEST_F(Window, RoadnetHidesVehiclesOnlyWhenTheUserOpensInitialLoad) {
    erp.addCompany(25, "Roadnet", 5);
    open(25);
    EXPECT_TRUE(tabVisible("pgCargaInicial", "tbVeiculos"));
    auto* pg = child<QTabWidget>("pgPrincipal");
    // The switch to another tab raises currentChanged, just as a user's click on the tab would.
    pg->setCurrentWidget(child("tbCargaInicial"));
    EXPECT_FALSE(tabVisible("pgCargaInicial", "tbVeiculos"));
    EXPECT_TRUE(tabVisible("pgCargaInicial", "tbProdutos"));
    EXPECT_TRUE(tabVisible("pgCargaInicial", "tbCargaClientes"));
    // "Localizar" there refreshes the customers of the initial load only.
    auto fluxos = std::make_unique<FluxosContados>();
    // The reference is taken before the unique_ptr is moved into the console, and is how the test
    // still reads the calls afterwards. Joining the recorder after the page switch keeps anything
    // that switch calls out of chamadas.
    auto& contados = *fluxos;
    w->console().ligarFluxos(std::move(fluxos));
    // Gives the pending list something to find, so a closed list below means the click did not
    // load it.
    erp.addPlainOrder(1);
    click("B_Localizar");
    EXPECT_EQ(contados.chamadas, (std::vector<std::string>{"atualizarCargaClientes"}));
    EXPECT_FALSE(w->console().pedidos.isOpen);
}

// Ticks live with the loaded rows, not with the visible page: changing tabs at either level keeps
// them, while a new "Localizar" loads the rows afresh and drops them.
TEST_F(Window, TicksSurvivePageSwitchesAndReopeningClearsThem) {
    for (long long s = 1; s <= 3; ++s) erp.addPlainOrder(s);
    open(1);
    click("B_Localizar");
    ASSERT_EQ(grid("cxGridPendentes")->model()->rowCount(), 3);
    // Ticks the second of the three rows, which reads back as 2 below.
    tick("cxGridPendentes", 1);
    auto* pedidos = child<QTabWidget>("pgPedidos");
    pedidos->setCurrentWidget(child("tabPedidoEnviado"));
    EXPECT_EQ(w->console().orderPage, console::OrderPage::Enviados);
    pedidos->setCurrentWidget(child("tabPedidoPendente"));
    auto* principal = child<QTabWidget>("pgPrincipal");
    principal->setCurrentWidget(child("tbCargaInicial"));
    principal->setCurrentWidget(child("tabPedidos"));
    EXPECT_EQ(tickedRows("cxGridPendentes"), (std::vector<int>{2}));
    // The grid and the console's own list must agree on the tick, since they are asked separately.
    EXPECT_EQ(w->console().pedidos.tickedRows().size(), 1u);
    click("B_Localizar");
    EXPECT_TRUE(tickedRows("cxGridPendentes").empty());
}

TEST_F(Window, SelectAllUnderFilterAndInvert) {
    // Odd orders go to customer 100 and even ones to 103, "Açougue Boi Gordo", so the filter below
    // has orders 2 and 4 to find.
    for (long long s = 1; s <= 5; ++s) erp.addPlainOrder(s, s % 2 ? 100 : 103);
    open(1);
    click("B_Localizar");
    auto* filtro = child<QLineEdit>("cxGridPendentesFiltroRAZAO_SOCIAL");
    // The filter box is found by the grid's name, "Filtro" and the field name. "BOI" must match
    // "Boi", so case does not count.
    filtro->setText("BOI");
    EXPECT_EQ(grid("cxGridPendentes")->model()->rowCount(), 2);
    // Selecting under the filter ticks the shown rows alone; clearing the filter then shows that
    // 1, 3 and 5 were left unticked.
    click("b_SelecionarTodos");
    filtro->clear();
    EXPECT_EQ(tickedRows("cxGridPendentes"), (std::vector<int>{2, 4}));
    // With no filter set, inverting reaches all five rows: 2 and 4 lose their tick and 1, 3 and 5
    // gain one.
    click("b_InverterSelecao");
    EXPECT_EQ(tickedRows("cxGridPendentes"), (std::vector<int>{1, 3, 5}));
    click("b_DesmarcarTodos");
    EXPECT_TRUE(tickedRows("cxGridPendentes").empty());
}

// Checks the pending grid's masks and editing first, then the sent grid's colours. Order 1 feeds
// the first part; order 2, stored with 'C' and marked sent, feeds the second.
TEST_F(Window, GridShowsFormatsAndRedTextAndKeepsEditsInMemory) {
    erp.addOrder(Order{1});
    Item big;
    big.quantidade = 1234.567;
    // The numbers are chosen to need rounding: 1234.567 shows as "1.234,57" in weight, and
    // 1234.567 / 0.1 = 12345.67 shows as "12.346" volumes.
    big.pesoMedio = 0.1;
    erp.addItem(1, big);
    erp.addPlainOrder(2, 100, "C");
    erp.markSent(2);
    open(1);
    click("B_Localizar");
    auto* m = grid("cxGridPendentes")->model();
    // Finds a column by its caption, so the checks do not depend on column order; answers -1 when
    // no header matches.
    auto column = [&](const char* caption) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString().toStdString() == caption) return c;
        return -1;
    };
    EXPECT_EQ(m->index(0, column("Peso")).data().toString().toStdString(), "1.234,57");
    EXPECT_EQ(m->index(0, column("Volumes")).data().toString().toStdString(), "12.346");
    EXPECT_EQ(m->index(0, column("Emissão")).data().toString().toStdString(), "10/12/2026");
    int regiao = column("Região Venda");
    EXPECT_TRUE(m->flags(m->index(0, regiao)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, column("Razão Social"))) & Qt::ItemIsEditable);
    // The edit goes through the model into the console's loaded data, under the field NOME. It is
    // read back from there and again after the sent list is loaded, which would fail if that click
    // reloaded the pending list.
    EXPECT_TRUE(m->setData(m->index(0, regiao), "Interior", Qt::EditRole));
    EXPECT_EQ(w->console().pedidos.data.at(0, "NOME").asString(), "Interior");

    child<QTabWidget>("pgPedidos")->setCurrentWidget(child("tabPedidoEnviado"));
    click("B_Localizar");
    auto* s = grid("cxGridEnviados")->model();
    ASSERT_EQ(s->rowCount(), 1);
    // The colour arrives as a QBrush in the foreground role. Column 0 must carry none, so it keeps
    // the view's own colour.
    EXPECT_EQ(s->index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(s->index(0, 0).data(Qt::ForegroundRole).isValid());
    // Only the pending list was refreshed by the first click, only the sent one now.
    EXPECT_EQ(w->console().pedidos.data.at(0, "NOME").asString(), "Interior");
}

TEST_F(Window, ListErrorReachesTheErrorHandlerAndTheListStaysClosed) {
    erp.addOrder(Order{1});
    Item i;
    // Product 3 has no net weight and this item gives no pesoMedio, so the list's query ends in a
    // division by zero.
    i.produto = 3;
    erp.addItem(1, i);
    open(1);
    click("B_Localizar");
    // Must stop the test when it fails, as the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(testsupport::divisionByZero()), std::string::npos) << errors[0];
    // A failed load must not leave a half-open list: the flag stays false and the grid shows no
    // rows.
    EXPECT_FALSE(w->console().pedidos.isOpen);
    EXPECT_EQ(grid("cxGridPendentes")->model()->rowCount(), 0);
}

// Runs the same two buttons without flows and then with the recorder. Company 1 has layout 3, so
// the return button is one the window shows.
TEST_F(Window, ButtonsRunTheirFlowsOrSayTheyAreMissing) {
    open(1);
    // Joined by the wiring layer; shown missing here.
    w->console().ligarFluxos(nullptr);
    click("B_Gerar");
    click("B_ProcessarRetorno");
    // One message for each click: a button without a flow must say so instead of doing nothing.
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Information),
              (std::vector<std::string>{console::kAcaoSemFluxo, console::kAcaoSemFluxo}));
    auto fluxos = std::make_unique<FluxosContados>();
    auto& contados = *fluxos;
    w->console().ligarFluxos(std::move(fluxos));
    click("B_Gerar");
    click("B_ProcessarRetorno");
    EXPECT_EQ(contados.chamadas, (std::vector<std::string>{"gerar", "processarRetorno"}));
    // On "Roteirizados" only the routed-loads list is refreshed.
    child<QTabWidget>("pgPedidos")->setCurrentWidget(child("tabPedidoRoteirizado"));
    click("B_Localizar");
    // The routed list exists after the click, yet the pending list stays closed and the recorder
    // still holds two calls, so this refresh does not go through the flows.
    EXPECT_NE(w->console().roteirizados(), nullptr);
    EXPECT_FALSE(w->console().pedidos.isOpen);
    EXPECT_EQ(contados.chamadas.size(), 2u);
}

// First prints with no held-back rows, which must give a message, then loads one such order and
// paints it to a PDF.
TEST_F(Window, HeldBackPrintNeedsRowsAndPaintsThem) {
    open(1);
    click("SpeedButton3");
    EXPECT_TRUE(dialogs.showed("ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão"));

    Order b{1};
    // This value puts the order on the held-back list; the other fields keep their defaults.
    b.sintegra = "B";
    erp.addOrder(b);
    erp.addItem(1, {});
    child<QTabWidget>("pgPedidos")->setCurrentWidget(child("tabPedidosInconsistente"));
    click("B_Localizar");
    ASSERT_EQ(w->console().pedidosInconsistentes.count(), 1u);
    testsupport::ScratchDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("inconsistentes.pdf")));
    printer.setPageOrientation(QPageLayout::Landscape);
    // Painting straight onto a given printer passes by any print dialog, so the test can run
    // unattended.
    w->pintarInconsistentes(&printer);
    // A coarse check: file_size throws when the file is missing, and the size must pass 1000
    // bytes. The page's content is not read.
    EXPECT_GT(std::filesystem::file_size(dir.file("inconsistentes.pdf")), 1000u);
}

TEST_F(Window, ExportButtonsSkipEmptyListsAndWriteTheGrid) {
    testsupport::ScratchDir dir;
    open(1);
    // Queued before the first click, which must not use it: the list is still closed, so no file
    // is asked for. The name stays in the queue and serves the second click, which is why
    // "vazio.xlsx" is the file found at the end.
    dialogs.files.push_back(dir.file("vazio.xlsx"));
    click("btnExportaExcel");
    EXPECT_TRUE(dialogs.fileRequests.empty());

    erp.addPlainOrder(1);
    click("B_Localizar");
    click("btnExportaExcel");
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("vazio.xlsx")));
    EXPECT_TRUE(dialogs.showed("Exportação do grid concluída."));
}

} // namespace
