// The routed-loads page and the details window as widgets (offscreen). With
// ROUTED_SCREENSHOT=<file.png> the details window of a realistic route is
// also saved as a picture (run under a real X server for the docs).
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <cmath>

#include "console/qt/console_window.h"
#include "console/qt/routed_details_window.h"
#include "console/qt/routed_map_widget.h"
#include "console/qt/routed_page.h"
#include "console/qt/routed_table_model.h"
#include "console/routed/messages.h"
#include "console/routed/polyline.h"
#include "routed_console_fixture.h"
#include "support/elided_cells.h"

namespace routed_test {
namespace {

using routed::GeoPoint;

int colunaPorTitulo(QTableView* v, const QString& titulo) {
    for (int c = 0; c < v->model()->columnCount(); ++c)
        if (v->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == titulo) return c;
    return -1;
}

// A morning route out of a distribution centre in São Paulo: eight stops,
// the planner's line going street-like (east-west, then north-south) between
// them, a vehicle, and a second manifest whose loading has started.
class RoutedWindowTest : public RoutedConsole {
protected:
    void SetUp() override {
        RoutedConsole::SetUp();
        exec("INSERT INTO NORVA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, 'VW Delivery 9.170')");
        exec("INSERT INTO NORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO) VALUES (1, 'Frota Própria')");
        exec("INSERT INTO NORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_MODELO, "
             "CODIGO_PROPRIETARIO) VALUES (9, 'FRD-4B21', 1, 1)");
        const struct {
            const char* nome;
            double lat, lon;
        } clientes[] = {
            {"Supermercado Vila Mariana", -23.5880, -46.6340}, {"Padaria Aclimação", -23.5720, -46.6290},
            {"Mercearia Liberdade", -23.5590, -46.6350},       {"Restaurante Bela Vista", -23.5610, -46.6480},
            {"Empório Paraíso", -23.5750, -46.6430},           {"Açougue Cambuci", -23.5680, -46.6180},
            {"Hortifruti Ipiranga", -23.5860, -46.6090},       {"Mercado Saúde", -23.6180, -46.6380},
        };
        std::vector<GeoPoint> paradas;
        for (int i = 0; i < 8; ++i) {
            cliente(i + 1, clientes[i].nome, std::to_string(clientes[i].lat), std::to_string(clientes[i].lon));
            paradas.push_back({clientes[i].lat, clientes[i].lon});
        }
        // Delivery runs from the depot through the stops in order; loading
        // is the reverse (last delivered, first loaded).
        GeoPoint deposito{-23.6050, -46.6250};
        std::vector<GeoPoint> linha{deposito};
        for (const auto& p : paradas) {
            linha.push_back({linha.back().lat, p.lon});
            linha.push_back(p);
        }
        romaneio(5001, routed::encodePolyline(linha), 0, 9);
        romaneio(5002, {}, 0, 9);
        retorno(42, "2026-12-14 09:12:00", "ROTA_20261214.TXT", db::Blob{"HEADER"});
        for (int i = 0; i < 8; ++i) {
            pedido(70001 + i, i + 1, 5001, 8 - i, i + 1);
            vinculo(42, 70001 + i);
        }
        pedido(70101, 1, 5002, 1, 1);
        vinculo(42, 70101);
        lote(70101);
        exec("UPDATE NORVA_VEN.PEDIDO SET VALOR = 1850.4 + SEQUENCIAL_PEDIDO % 7 * 312.15");
        retorno(43, "2026-12-14 15:40:00", "WSVisilog.txt");
        exec("UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = :T WHERE ID_RETORNO_ROTEIRIZADOR = 43",
             {{"T", "A rota não pode ser desfeita:\r\nRomaneio(s) 5101 já faturado(s)."}});
    }
};

TEST_F(RoutedWindowTest, PageShowsTheImportsWithHiddenColumnsAndTheFileButton) {
    routed::qt::RoutedPage page(*console, nullptr, &opener);
    page.atualizar();
    auto* grid = page.grid();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    std::vector<QString> visiveis;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) visiveis.push_back(grid->model()->headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(visiveis, (std::vector<QString>{"Código", "Data Importação", "Inconsistências"}));
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "14/12/2026 09:12:00");

    auto* arquivo = page.findChild<QToolButton*>("btnVisualizarArq");
    ASSERT_TRUE(arquivo);
    EXPECT_EQ(arquivo->toolTip(), "Visualizar Arquivo de Retorno");
    EXPECT_EQ(page.findChild<QToolButton*>("btnDetalhesRota")->toolTip(), "Visualizar Detalhes");
    EXPECT_EQ(page.findChild<QToolButton*>("btnExcluirRota")->toolTip(), "Excluir Rota");
    EXPECT_TRUE(arquivo->isEnabled()); // import 42 keeps its file
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(page.lista().idAtual(), 43);
    EXPECT_FALSE(arquivo->isEnabled()); // a Visilog import never does
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_TRUE(arquivo->isEnabled());
}

TEST_F(RoutedWindowTest, DetailsWindowColumnsFollowTheCompany) {
    struct Case {
        int layout, crossDocking;
        bool idRavex, cross;
    } cases[] = {{3, 1, false, true}, {4, 0, true, false}};
    for (const auto& c : cases) {
        parametros(c.layout, c.crossDocking);
        routed::qt::RoutedPage page(*console, nullptr, &opener);
        page.atualizar();
        auto& janela = page.detalhes();
        janela.prepararExibicao();
        EXPECT_EQ(janela.windowTitle(), "Pedidos Detalhes");
        auto* master = janela.masterView();
        auto* detail = janela.detailView();
        EXPECT_EQ(!master->isColumnHidden(colunaPorTitulo(master, "ID Ravex")), c.idRavex);
        EXPECT_EQ(!detail->isColumnHidden(colunaPorTitulo(detail, "ID Ravex")), c.idRavex);
        EXPECT_EQ(!master->isColumnHidden(colunaPorTitulo(master, "Cross Docking")), c.cross);
        for (const char* b : {"b_SelecionarTodos", "b_DesmarcarTodos", "b_InverterSelecao"})
            EXPECT_EQ(!janela.findChild<QPushButton*>(b)->isHidden(), c.cross) << b;
        EXPECT_TRUE(master->isColumnHidden(colunaPorTitulo(master, "Carregamento Iniciado")));
        // First manifest current: its eight orders in loading order, on the map.
        ASSERT_EQ(master->model()->rowCount(), 2);
        ASSERT_EQ(detail->model()->rowCount(), 8);
        EXPECT_EQ(detail->model()->index(0, colunaPorTitulo(detail, "Pedido")).data().toString(), "70008");
        EXPECT_EQ(janela.mapa()->map().stops.size(), 8u);
        EXPECT_GT(janela.mapa()->map().line.size(), 8u);
        // The second manifest: its one order, and the map follows.
        master->setCurrentIndex(master->model()->index(1, 0));
        EXPECT_EQ(detail->model()->rowCount(), 1);
        EXPECT_EQ(janela.mapa()->map().romaneio, 5002);
    }
}

TEST_F(RoutedWindowTest, CrossDockingBoxRefusesAStartedManifest) {
    routed::qt::RoutedPage page(*console, nullptr, &opener);
    page.atualizar();
    auto& janela = page.detalhes();
    janela.prepararExibicao();
    auto* model = janela.masterView()->model();
    int cross = colunaPorTitulo(janela.masterView(), "Cross Docking");
    ASSERT_TRUE(model->setData(model->index(1, cross), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model->index(1, cross).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Warning).size(), 1u);
    ASSERT_TRUE(model->setData(model->index(0, cross), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model->index(0, cross).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(crossDocking(5001), 1);
    // Delivery order now: the first delivered is loaded first.
    auto* detail = janela.detailView();
    EXPECT_EQ(detail->model()->index(0, colunaPorTitulo(detail, "Pedido")).data().toString(), "70001");
}

// The three buttons say what they do and ask first (No by default): each
// rewrites the loading order of every manifest listed.
TEST_F(RoutedWindowTest, CrossDockingButtonsAskBeforeRewritingEveryManifest) {
    parametros(3, 1);
    routed::qt::RoutedPage page(*console, nullptr, &opener);
    page.atualizar();
    auto& janela = page.detalhes();
    janela.prepararExibicao();
    auto* marcar = janela.findChild<QPushButton*>("b_SelecionarTodos");
    EXPECT_EQ(marcar->text().toStdString(), "Marcar todos como cross-docking");
    EXPECT_EQ(janela.findChild<QPushButton*>("b_DesmarcarTodos")->text().toStdString(),
              "Desmarcar todos (carga na ordem inversa)");
    dialogs.answers = {false};
    marcar->click();
    EXPECT_EQ(dialogs.defaultNoQuestions, std::vector<std::string>{routed::msg::kPerguntaCrossDocking});
    EXPECT_EQ(crossDocking(5001), 0);
    dialogs.answers = {true};
    marcar->click();
    EXPECT_EQ(crossDocking(5001), 1);
}

TEST_F(RoutedWindowTest, TheConsoleWindowCarriesThePageAndLocalizarRefreshesIt) {
    setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    {
        TF_IntegracaoPedidosRoteirizacao janela(connection, &dialogs);
        janela.prepararExibicao();
        auto* grid = janela.paginaRoteirizados()->findChild<QTableView*>("cxGridRotaDBTableView1");
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->model()->rowCount(), 0); // nothing listed until "Localizar"
        janela.localizar();
        EXPECT_EQ(grid->model()->rowCount(), 2);
        ASSERT_TRUE(janela.console().roteirizados());
        EXPECT_EQ(janela.console().roteirizados()->size(), 2u);
    } // the window goes with its console first, then its pages
    unsetenv("ERP_SERVER_CLOCK");
}

// The details window at 1600x1000: no number or date of either grid is cut.
// With ROUTED_SCREENSHOT=<file.png> the picture is also saved (the docs').
TEST_F(RoutedWindowTest, Screenshot) {
    routed::qt::RoutedPage page(*console, nullptr, &opener);
    page.atualizar();
    auto& janela = page.detalhes();
    janela.prepararExibicao();
    janela.setWindowState(Qt::WindowNoState);
    janela.resize(1600, 1000);
    janela.show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(testsupport::elidedNumberCells(*janela.masterView()), std::vector<std::string>{});
    EXPECT_EQ(testsupport::elidedNumberCells(*janela.detailView()), std::vector<std::string>{});
    const QByteArray destino = qgetenv("ROUTED_SCREENSHOT");
    if (!destino.isEmpty()) {
        EXPECT_TRUE(janela.grab().save(QString::fromLocal8Bit(destino), "PNG"));
    }
    janela.hide();
}

} // namespace
} // namespace routed_test
