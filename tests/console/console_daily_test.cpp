// The console as a dispatcher uses it all day: a list belongs to the company
// and period it was opened with, the keyboard does what the focused control
// suggests, the grids sort, filter without accents and total the ticks, and
// the held-back print never cuts a value.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>
#include <filesystem>
#include <set>

#include "console/qt/order_grid.h"
#include "database/query.h"
#include "support/scratch_dir.h"
#include "window_fixture.h"
#include "wiring/fluxos_console.h"

namespace {

using consoletest::Item;
using consoletest::Order;
using Daily = consoletest::Window;

// Counts the direct entries of the folder without going into subfolders.
std::size_t filesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{}));
}

// Counts the rows of all companies, so a dispatch made for the wrong one would show here too.
std::int64_t enviados(consoletest::Erp& erp) {
    return db::selectAll(*erp.session, "SELECT COUNT(*) N FROM NORVA_VEN.PEDIDO_INTEGRACAO").field("N").asInt();
}

// Orders of a category that asks no registry check (no window in between).
void addOrder(consoletest::Erp& erp, long long seq, long long empresa, long long cliente = 100) {
    Order o{seq};
    o.empresa = empresa;
    o.cliente = cliente;
    o.categoria = 2;
    erp.addOrder(o);
    // One default item, which the status line totals as weight 1 and one volume.
    erp.addItem(seq, Item{});
}

// Changing the index in code does not emit activated(), which Qt keeps for a choice made by the
// user, so the signal is emitted by hand to imitate one.
void selectCompany(QComboBox* cmb, long long code) {
    int i = cmb->findData(QVariant::fromValue<qlonglong>(code));
    cmb->setCurrentIndex(i);
    emit cmb->activated(i);
}

// Follows one list through a company change, a period change and a new search. After each change
// "Gerar" is clicked, and the folders and the integration table show whether something was sent.
TEST_F(Daily, ACompanyOrPeriodChangeNeverSendsTheListOpenedBefore) {
    testsupport::ScratchDir pasta1, pasta2;
    erp.addCompany(2, "Beta Alimentos", 3);
    // Each company gets a folder of its own, so a file's place tells which company it was written
    // for.
    db::executeSql(*erp.session,
                   "UPDATE NORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = CASE CODIGO_EMPRESA WHEN 1 THEN "
                   ":P1 ELSE :P2 END",
                   {{"P1", pasta1.path().string()}, {"P2", pasta2.path().string()}});
    addOrder(erp, 101, 1);
    addOrder(erp, 102, 1);
    addOrder(erp, 201, 2);
    open(1);
    click("B_Localizar");
    ASSERT_EQ(grid("cxGridPendentes")->model()->rowCount(), 2);
    // The tick gives "Gerar" something it could wrongly send after the company changes.
    tick("cxGridPendentes", 0);

    // Company 2 chosen without "Localizar": company 1's rows are gone.
    selectCompany(child<QComboBox>("cmbEmpresa"), 2);
    EXPECT_EQ(grid("cxGridPendentes")->model()->rowCount(), 0);
    EXPECT_FALSE(w->console().pedidos.isOpen);
    click("B_Gerar");
    EXPECT_EQ(filesIn(pasta2.path()), 0u);
    EXPECT_EQ(filesIn(pasta1.path()), 0u);
    EXPECT_EQ(enviados(erp), 0);

    // Back on company 1, listed, ticked; then the period changes: the list
    // is marked and "Gerar" refuses until "Localizar".
    selectCompany(child<QComboBox>("cmbEmpresa"), 1);
    click("B_Localizar");
    tick("cxGridPendentes", 0);
    // Drops the messages of the earlier steps, because the check below compares the complete list
    // of errors.
    dialogs.shown.clear();
    child<QDateEdit>("edtDataFinal")->setDate(QDate(2026, 12, 20));
    EXPECT_TRUE(child<QLabel>("cxGridPendentesResumo")->text().contains("Localizar"));
    click("B_Gerar");
    // Comparing the whole vector also proves that the refusal is shown once and is the sole error.
    EXPECT_EQ(dialogs.texts(ui::ShownMessage::Kind::Error), std::vector<std::string>{wiring::kListaDeOutraEmpresa});
    EXPECT_EQ(filesIn(pasta1.path()), 0u);
    EXPECT_EQ(enviados(erp), 0);
    EXPECT_EQ(w->console().pedidos.tickedRows().size(), 1u); // the ticks are not lost

    // Listed again for the new period: the dispatch goes through.
    click("B_Localizar");
    EXPECT_FALSE(child<QLabel>("cxGridPendentesResumo")->text().contains("Localizar"));
    tick("cxGridPendentes", 1);
    click("B_Gerar");
    // The dispatch leaves three files in company 1's folder and one row in the integration table.
    EXPECT_EQ(filesIn(pasta1.path()), 3u);
    EXPECT_EQ(enviados(erp), 1);
}

TEST_F(Daily, HeadingsSortAndTheSortSurvivesARefresh) {
    // Added out of order, with order 3 on another customer, so that the sorts by number and by
    // name give different first rows.
    for (long long s : {5, 3, 9, 1}) addOrder(erp, s, 1, s == 3 ? 103 : 100);
    open(1);
    click("B_Localizar");
    auto* view = grid("cxGridPendentes");
    // Reads the order numbers from column 1 in the order shown, and reads them anew at each call.
    auto pedidos = [&] {
        std::vector<int> out;
        for (int r = 0; r < view->model()->rowCount(); ++r) out.push_back(view->model()->index(r, 1).data().toInt());
        return out;
    };
    EXPECT_EQ(pedidos(), (std::vector<int>{1, 3, 5, 9}));
    view->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    EXPECT_EQ(pedidos(), (std::vector<int>{9, 5, 3, 1}));
    click("B_Localizar");
    // The new search reloads the rows, yet the descending order chosen before is applied to them.
    EXPECT_EQ(pedidos(), (std::vector<int>{9, 5, 3, 1}));
    // Texts sort without regard to accents: "Açougue" before "Mercado".
    view->horizontalHeader()->setSortIndicator(3, Qt::AscendingOrder);
    // Order 9 was in front until now, so order 3 can only have come first through the new sort.
    EXPECT_EQ(pedidos().front(), 3);
    // The tick column does not sort.
    view->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // Asking for column 0 leaves the sort by column 3 in place.
    EXPECT_EQ(pedidos().front(), 3);
}

TEST_F(Daily, FilterIgnoresAccentsAndCaseAndTheStatusLineTotalsTheTicks) {
    addOrder(erp, 1, 1, 100);
    addOrder(erp, 2, 1, 103);
    addOrder(erp, 3, 1, 100);
    open(1);
    click("B_Localizar");
    auto* resumo = child<QLabel>("cxGridPendentesResumo");
    EXPECT_EQ(resumo->text().toStdString(), "3 pedidos | Selecionados: 0 | Peso: 0,00 | Volumes: 0");
    const struct {
        const char* field;
        const char* typed;
        int rows;
    } cases[] = {{"RAZAO_SOCIAL", "sao joao", 2}, {"RAZAO_SOCIAL", "ACOUGUE", 1}, {"NOME_FANTAZIA", "mercadinho do joão", 2},
                 {"CIDADE", "CAMPÍNAS", 2},       {"RAZAO_SOCIAL", "padaria", 0}};
    // The cases go both ways: plain text finds accented names, and an accent typed where the data
    // has none still matches.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A filter box is named after its grid, then "Filtro", then the field.
        auto* box = child<QLineEdit>(("cxGridPendentesFiltro" + std::string(c.field)).c_str());
        box->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(grid("cxGridPendentes")->model()->rowCount(), c.rows);
        // Emptied before the next case, or the filters of different columns would combine.
        box->clear();
    }
    tick("cxGridPendentes", 0);
    tick("cxGridPendentes", 2);
    EXPECT_EQ(resumo->text().toStdString(), "3 pedidos | Selecionados: 2 | Peso: 2,00 | Volumes: 2");
    child<QLineEdit>("cxGridPendentesFiltroRAZAO_SOCIAL")->setText("boi");
    // Customer 100's two orders share one name, so the single row left is order 2. The ticked
    // orders 1 and 3 are hidden by the filter, yet they still count in the totals.
    EXPECT_EQ(resumo->text().toStdString(), "1 pedido de 3 | Selecionados: 2 | Peso: 2,00 | Volumes: 2");
}

TEST_F(Daily, KeyboardEscEnterSpaceAndTheGerarButton) {
    addOrder(erp, 1, 1);
    addOrder(erp, 2, 1);
    open(1);
    w->show();
    QApplication::setActiveWindow(w.get());
    // Focus and key handling need an active window, so the test stops here if it does not become
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    // Enter in the period searches.
    auto* inicio = child<QDateEdit>("edtDataInicial");
    inicio->setFocus();
    QTest::keyClick(inicio, Qt::Key_Return);
    ASSERT_TRUE(w->console().pedidos.isOpen);
    EXPECT_EQ(grid("cxGridPendentes")->model()->rowCount(), 2);

    // Esc in an open drop-down closes the drop-down only.
    auto* cmb = child<QComboBox>("cmbEmpresa");
    cmb->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // The popup may have no focused child, and then the key goes to the popup itself.
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(w->isVisible());

    // Esc in a filter clears it; the console and its ticks stay.
    tick("cxGridPendentes", 0);
    // The tick is set before filtering, so the check below proves that clearing the filter with
    // Esc does not lose it.
    auto* filtro = child<QLineEdit>("cxGridPendentesFiltroCIDADE");
    filtro->setText("zzz");
    filtro->setFocus();
    QTest::keyClick(filtro, Qt::Key_Escape);
    EXPECT_TRUE(filtro->text().isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->console().pedidos.tickedRows().size(), 1u);

    // Space ticks the current row from any column.
    auto* view = grid("cxGridPendentes");
    view->setFocus();
    // Row 0 is already ticked, so Space on row 1 makes two ticks and a second Space goes back to
    // one. Column 5 shows that the key works away from the tick column.
    view->setCurrentIndex(view->model()->index(1, 5));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(w->console().pedidos.tickedRows().size(), 2u);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(w->console().pedidos.tickedRows().size(), 1u);
    // The grid's current row is the list's current row.
    EXPECT_EQ(w->console().pedidos.data.recNo(), 1u);

    // "Gerar" only where it acts.
    auto* gerar = child<QToolButton>("B_Gerar");
    auto* paginas = child<QTabWidget>("pgPedidos");
    const struct {
        const char* page;
        bool enabled;
    } pages[] = {{"tabPedidosInconsistente", false}, {"tabPedidoRoteirizado", false}, {"tabPedidoEnviado", true},
                 {"tabPedidoPendente", true}};
    // The pending page comes last in the table, so its grid is in front again and can take the
    // focus for the final Esc.
    for (const auto& p : pages) {
        paginas->setCurrentWidget(child(p.page));
        EXPECT_EQ(gerar->isEnabled(), p.enabled) << p.page;
    }

    // Esc elsewhere still closes the console.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// Held-back orders with long numbers, long names and large weights: every
// cell prints whole, numbers and dates on one line.
TEST_F(Daily, HeldBackPrintCutsNoNumberAndWrapsTexts) {
    // Long texts for the customer of the held-back orders, so their cells cannot fit without
    // wrapping.
    db::executeSql(*erp.session,
                   "UPDATE NORVA_FIN.CLIENTE SET RAZAO_SOCIAL = :R, NOME_FANTAZIA = :F, BAIRRO = :B "
                   "WHERE CODIGO_CLIENTE = 100",
                   {{"R", "Supermercados Reunidos do Norte do Paraná e Sul de São Paulo Comércio de Alimentos Ltda"},
                    {"F", "Rede Econômica Atacadista de Hortifrutigranjeiros"},
                    {"B", "Jardim Industrial Vila Nova Esperança do Campo"}});
    for (long long seq : {101746, 101747, 9}) {
        Order o{seq};
        o.sintegra = "B";
        erp.addOrder(o);
        Item big;
        // With unit "P" this quantity is printed as the weight 1.007,26, with both a thousands and
        // a decimal separator.
        big.quantidade = 1007.26;
        big.tipoUnidade = "P";
        erp.addItem(seq, big);
    }
    open(1);
    child<QTabWidget>("pgPedidos")->setCurrentWidget(child("tabPedidosInconsistente"));
    click("B_Localizar");
    ASSERT_EQ(w->console().pedidosInconsistentes.count(), 3u);

    testsupport::ScratchDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("inconsistentes.pdf")));
    // A4 is 297 mm wide in landscape, so the two margins of 12.7 mm leave 271.6 mm for the
    // columns.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12.7, 12.7, 12.7, 12.7),
                                      QPageLayout::Millimeter));
    // The call returns the cells it painted, with their text, area and flags, so the layout is
    // checked without reading the PDF.
    const auto impressao = w->pintarInconsistentes(&printer);
    const auto& list = w->console().pedidosInconsistentes;
    const auto rows = list.visibleRows();
    std::set<std::string> numeros;
    for (const auto& cel : impressao.celulas) {
        SCOPED_TRACE(cel.texto.toStdString());
        EXPECT_FALSE(cel.cortada);
        // The right edge is compared with the printable width in device pixels, with one pixel
        // allowed for rounding.
        EXPECT_LE(cel.area.right(), printer.pageLayout().paintRectPixels(printer.resolution()).width() + 1);
        // A negative linha means that the cell belongs to no order row, so there is no list value
        // to compare it with.
        if (cel.linha < 0) continue;
        const auto& col = list.columns.at(cel.coluna);
        // The printed row is an index into the visible rows, which gives the list row. The text
        // must equal what the list displays there, so a shortened value fails.
        EXPECT_EQ(cel.texto.toStdString(), list.displayText(rows.at(static_cast<std::size_t>(cel.linha)), col.field));
        if (col.field == "SEQUENCIAL_PEDIDO" || col.field == "TOTAL_PESO" || col.field == "DATA_EMISSAO") {
            EXPECT_TRUE(cel.semQuebra);
            numeros.insert(cel.texto.toStdString());
        }
    }
    // The loop would also pass if these columns were never painted, so the collected values must
    // include a long number, a large weight and a date.
    EXPECT_TRUE(numeros.count("101746"));
    EXPECT_TRUE(numeros.count("1.007,26"));
    EXPECT_TRUE(numeros.count("10/12/2026"));
    // Even with the wrapped texts, the three orders fit on one page.
    EXPECT_EQ(impressao.paginas, 1);
}

} // namespace
