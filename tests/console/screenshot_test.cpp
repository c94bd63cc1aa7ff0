// The console at 1600x1000 with a day's worth of pending orders and a few
// held back: no number or date is cut in the pending grid, nor in the
// held-back print. With CONSOLE_SCREENSHOT_DIR set, the console and the
// print preview's first page are saved there as PNGs (the docs' pictures).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "support/elided_cells.h"
#include "window_fixture.h"

namespace {

using consoletest::Item;
using consoletest::Order;
using Screenshot = consoletest::Window;

TEST_F(Screenshot, PendingListAndHeldBackPrintCutNoNumber) {
    db::executeSql(*erp.session,
                   "UPDATE NORVA_FIN.CLIENTE SET RAZAO_SOCIAL = 'Supermercados Reunidos do Norte do Paraná Ltda', "
                   "BAIRRO = 'Jardim Industrial Vila Nova Esperança' WHERE CODIGO_CLIENTE = 100");
    for (long long seq = 101700; seq < 101760; ++seq) {
        Order o{seq};
        o.cliente = seq % 3 == 0 ? 103 : 100;
        o.categoria = 2;
        if (seq % 10 == 0) o.sintegra = "B";
        erp.addOrder(o);
        Item i;
        i.quantidade = 12345.678 + static_cast<double>(seq % 17);
        i.pesoMedio = 0.35;
        erp.addItem(seq, i);
    }
    open(1);
    w->setWindowState(Qt::WindowNoState);
    w->resize(1600, 1000);
    w->show();
    QApplication::processEvents();
    click("B_Localizar");
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_GT(grid("cxGridPendentes")->model()->rowCount(), 40);
    EXPECT_EQ(testsupport::elidedNumberCells(*grid("cxGridPendentes")), std::vector<std::string>{});
    const QString dir = qEnvironmentVariable("CONSOLE_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath("console.png"), "PNG"));
    }

    child<QTabWidget>("pgPedidos")->setCurrentWidget(child("tabPedidosInconsistente"));
    click("B_Localizar");
    ASSERT_GT(w->console().pedidosInconsistentes.count(), 3u);
    // The print as the preview paints it, on a page-sized picture.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(150);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::temp().filePath("roteirizacao_preview_test.pdf"));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12.7, 12.7, 12.7, 12.7),
                                      QPageLayout::Millimeter));
    const auto impressao = w->pintarInconsistentes(&printer);
    QFile::remove(printer.outputFileName());
    printer.setOutputFileName({});
    for (const auto& cel : impressao.celulas) EXPECT_FALSE(cel.cortada) << cel.texto.toStdString();
    // The print preview itself, as the user sees it.
    QPrintPreviewDialog preview(&printer, w.get());
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) { w->pintarInconsistentes(p); });
    preview.resize(1600, 1000);
    preview.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    if (!dir.isEmpty()) {
        EXPECT_TRUE(preview.grab().save(QDir(dir).filePath("held-back-print.png"), "PNG"));
    }
    preview.hide();
    w->hide();
}

} // namespace
