// The "Carga Inicial" pages of the console window offscreen: the grids and
// selection buttons, the "ID Ravex" column per layout, and "Gerar Carga" of
// the customers reading the date fields as they are when it is pressed.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <filesystem>

#include "console/qt/console_window.h"
#include "console/qt/order_grid.h"
#include "console_fixture.h"
#include "errors/handler.h"
#include "support/scratch_dir.h"
#include "ui/scripted_dialogs.h"
#include "support/erp_database.h"

using consoletest::Erp;
using consoletest::Order;

namespace {

// Seeds the database first and leaves the window to open(), so that each test picks its company
// before the console is built. Exceptions that reach the application handler are collected in
// errors, which lets a test tell a message shown to the user from an exception that escaped.
struct CargaWindow : ::testing::Test {
    Erp erp;
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> errors;
    // Declared last, so it would also be destroyed before the database and the dialogs it uses.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> w;

    void SetUp() override {
        errors::setApplicationHandler([this](const std::exception_ptr& e) { errors.push_back(errors::messageOf(e)); });
        erp.session->executeScript(R"SQL(
INSERT INTO NORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) VALUES (1, 'Laticínios'), (2, 'Carnes');
INSERT INTO NORVA_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, DESCRICAO, ATIVO) VALUES (10, 1, 'Queijos', 1), (20, 2, 'Bovinos', 1), (21, 2, 'Fora de linha', 0);
INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, ID_INTEGRACAO_RAVEX) VALUES (3, 'ABC1234', 'A', 'RVX-3'), (7, 'DEF5678', 'A', NULL);
)SQL");
    }
    void TearDown() override {
        // The window goes while the handler is still installed. The handler captures this fixture,
        // so it is then removed before the fixture dies.
        w.reset();
        errors::setApplicationHandler(nullptr);
    }
    void open(long long empresa) {
        testsupport::selectCompany(*erp.session, empresa);
        // On a second call the new window is built before the assignment destroys the old one.
        w = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(erp.connection, &dialogs);
        w->prepararExibicao();
    }
    template <class T = QWidget>
    T* child(const char* name) {
        auto* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void page(const char* tabs, const char* name) { child<QTabWidget>(tabs)->setCurrentWidget(child(name)); }
    console::qt::OrderGrid* grid(const char* name) {
        // The name belongs to the inner table view, and the OrderGrid is its parent. The cast
        // gives null when the parent is of another class.
        return qobject_cast<console::qt::OrderGrid*>(child<QTableView>(name)->parentWidget());
    }
};

TEST_F(CargaWindow, ListasEBotoesDeSelecao) {
    open(1);
    page("pgPrincipal", "tbCargaInicial");
    page("pgCargaInicial", "tbProdutos");
    auto* produtos = grid("cxGridProdutos");
    ASSERT_NE(produtos, nullptr);
    EXPECT_EQ(produtos->view()->model()->rowCount(), 2);
    EXPECT_EQ(child<QToolButton>("btnInverterSelecaoProdutos")->toolTip().toStdString(), "Inverter Seleção");
    child<QToolButton>("btnSelecionarTodosProdutos")->click();
    EXPECT_EQ(produtos->list().tickedRows().size(), 2u);
    child<QToolButton>("btnDesmarcarTodosProdutos")->click();
    EXPECT_TRUE(produtos->list().tickedRows().empty());

    // "Gerar Carga" with nothing ticked: the message, no error dialog.
    child<QToolButton>("btnCargaProdutos")->click();
    EXPECT_TRUE(dialogs.showed(
        "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique."));
    // With the message above, this shows that the click reached the load's own check and not the
    // kAcaoSemFluxo text.
    EXPECT_FALSE(dialogs.showed(console::kAcaoSemFluxo));
    EXPECT_TRUE(errors.empty());

    // Vehicles: the "ID Ravex" column shows for layout 4 only.
    page("pgCargaInicial", "tbVeiculos");
    auto* veiculos = grid("cxGridVeiculos");
    ASSERT_NE(veiculos, nullptr);
    EXPECT_EQ(veiculos->view()->model()->rowCount(), 2);
    EXPECT_TRUE(veiculos->view()->isColumnHidden(2));
    child<QToolButton>("btnInverterSelecaoVeiculos")->click();
    // Nothing was ticked on this page, so inverting ticks both rows.
    EXPECT_EQ(veiculos->list().tickedRows().size(), 2u);

    // The column depends on the company's layout, so the window is opened again for a company of
    // layout 4.
    erp.addCompany(4, "Ravex", 4, "T");
    open(4);
    page("pgPrincipal", "tbCargaInicial");
    page("pgCargaInicial", "tbVeiculos");
    EXPECT_FALSE(grid("cxGridVeiculos")->view()->isColumnHidden(2));
    EXPECT_EQ(child<QToolButton>("btnCargaVeiculos")->text().toStdString(), "&Enviar");
}

TEST_F(CargaWindow, GerarCargaDeClientesLeOsCamposDeData) {
    testsupport::ScratchDir pasta;
    // The UPDATE has no WHERE, so whichever company is open writes into the scratch folder.
    db::executeSql(*erp.session, "UPDATE NORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :P",
                   {{"P", pasta.path().string()}});
    Order novembro{1};
    novembro.cliente = 101;
    novembro.emissao = "2026-11-10 00:00:00";
    erp.addOrder(novembro);
    // Keeps the fixture's default issue date, which falls in December, so each month has one
    // customer: 101 in November and 103 in December.
    Order dezembro{2};
    dezembro.cliente = 103;
    erp.addOrder(dezembro);
    open(1);
    page("pgPrincipal", "tbCargaInicial");
    page("pgCargaInicial", "tbCargaClientes");
    child<QDateEdit>("cxDtInicialCargaDados")->setDate(QDate(2026, 11, 1));
    child<QDateEdit>("cxDtFinalCargaDados")->setDate(QDate(2026, 11, 30));
    child<QToolButton>("B_Localizar")->click();
    auto* clientes = grid("cxGridCargaClientes");
    ASSERT_NE(clientes, nullptr);
    ASSERT_EQ(clientes->view()->model()->rowCount(), 1);

    // The dates change but "Localizar" is not clicked again, so the grid still shows customer 101
    // when the load button is pressed.
    child<QDateEdit>("cxDtInicialCargaDados")->setDate(QDate(2026, 12, 1));
    child<QDateEdit>("cxDtFinalCargaDados")->setDate(QDate(2026, 12, 31));
    child<QToolButton>("SpeedButton2")->click();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(clientes->view()->model()->rowCount(), 1);
    // Customer 103 in place of 101 proves that the button read the new dates and refreshed the
    // list.
    EXPECT_EQ(clientes->list().data.at(0, "CODIGO_CLIENTE").asInt(), 103);
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(pasta.path()), {}), 1);
}

} // namespace
