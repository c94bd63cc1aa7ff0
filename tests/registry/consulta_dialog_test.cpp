// The result window on screen (offscreen platform): its widgets, the grid's
// rows and colours, and that the user cannot close it half-way.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>

#include "registry/qt/consulta_cliente_sefaz_dialog.h"

using registry::ConsultaClienteSefazDialog;

namespace {

TEST(ConsultaClienteSefazDialog, ShowsTheRowsInTheirColoursWhileTheCheckRuns) {
    ConsultaClienteSefazDialog dialog;
    // Lets the window close by itself at the end of the check; there is no user here to dismiss
    // it.
    dialog.setCloseWhenDone(true);
    // The widgets are looked up by object name, so renaming one in the dialog gives a null pointer
    // here and stops the test at the assertion below.
    auto* label = dialog.findChild<QLabel*>("lblConsultandoPedido");
    auto* bar = dialog.findChild<QProgressBar*>("barraProgressoConsulta");
    auto* grid = dialog.findChild<QTableView*>("cxGridConsulta");
    ASSERT_TRUE(label && bar && grid);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Consulta Cliente Sefaz");

    // Visibility has to be noted inside the callback, because the window is closed again by the
    // time showModal() returns.
    bool wasVisible = false, closeRefused = false;
    dialog.showModal([&] {
        wasVisible = dialog.isVisible();
        dialog.clearRows();
        dialog.setProgressMaximum(2);
        dialog.setProgressPosition(1);
        dialog.setLabel("Consultando o Pedido... 12");
        dialog.addRow({12, "      42-MARIA", "HABILITADO", "NÃO", "Green", ""});
        dialog.addRow({13, "      43-JOSE", "BLOQUEADO", "SIM", "Red", ""});
        dialog.addRow({14, "      44-ANA", "NÃO CONSULTADO", "NÃO", "Black", "Não foi possível consultar o Manager eDoc"});
        dialog.setLabel("Concluído");
        dialog.setSummary("Consultados: 2 | Bloqueados: 1 | Não consultados: 1");
        dialog.reject(); // the user presses Esc half-way
        closeRefused = dialog.isVisible();
        // The check carries on after the refused close, and its later progress still reaches the
        // bar.
        dialog.setProgressPosition(2);
    });
    EXPECT_TRUE(wasVisible);
    EXPECT_TRUE(closeRefused);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(label->text().toStdString(), "Concluído");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblResumo")->text().toStdString(),
              "Consultados: 2 | Bloqueados: 1 | Não consultados: 1");
    // The user may enlarge the window to read long reasons.
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The maximise button and the size grip are separate settings, so each is tested.
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->value(), 2);

    auto* model = dialog.model();
    ASSERT_EQ(model->rowCount(), 3);
    const char* headers[] = {"Pedido", "Cliente", "Situação Sefaz", "Bloqueado", "Motivo"};
    // Covers the five columns with a heading for the user; the colour column is part of the model
    // too but is hidden in the grid.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString().toStdString(), headers[c]);
    EXPECT_TRUE(grid->isColumnHidden(ConsultaClienteSefazDialog::ColCor));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The order number is read back from the display data as a number and compared without going
    // through text.
    EXPECT_EQ(model->item(1, 0)->data(Qt::DisplayRole).toLongLong(), 13);
    EXPECT_EQ(model->item(1, 2)->text().toStdString(), "BLOQUEADO");
    EXPECT_EQ(model->item(0, 3)->text().toStdString(), "NÃO");
    // The colour names of the rows become exact values: Green is 0, 128, 0 and Red is 255, 0, 0.
    // Reading column 1 in one row and column 2 in the others shows that the colour is not limited
    // to the situation cell.
    EXPECT_EQ(model->item(0, 2)->foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(model->item(1, 1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(model->item(2, 2)->foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(model->item(2, ConsultaClienteSefazDialog::ColMotivo)->text().toStdString(),
              "Não foi possível consultar o Manager eDoc");
}

TEST(ConsultaClienteSefazDialog, AnErrorEscapingTheCheckClosesTheWindowAndReachesTheCaller) {
    ConsultaClienteSefazDialog dialog;
    // showModal() has to close the window before it passes the exception on; otherwise the caller
    // would handle the error with the window still open.
    EXPECT_THROW(dialog.showModal([] { throw std::runtime_error("falha"); }), std::runtime_error);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
