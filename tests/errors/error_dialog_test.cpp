/*
 * Drives the Qt error dialog and the accounting inconsistency window without a user. The dialog
 * tests replace runModal with a lambda, which keeps the call from blocking and lets the test look
 * at the window being opened. The window test builds its window directly and reads the grid's
 * model, the footer and a report printed to a PDF in a temporary folder. The inconsistency data
 * comes from sampleReport, so no database is needed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "errors/qt/error_dialog.h"
#include "errors/qt/inconsistency_window.h"

namespace {

// The phrase is 31 bytes in UTF-8, so the 14 copies used below make 434 bytes.
std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "conta contábil sem histórico ";
    return s;
}

// Builds a report whose rows differ only in key and document number. The date stays in database
// form, so the grid has to reformat it.
errors::InconsistencyReport sampleReport(int rows) {
    errors::InconsistencyReport r;
    r.sEmpresaContabil = "FILIAL SUL";
    r.sPeriodoContabil = "15/12/2026 a 15/12/2026";
    r.Q_Inconsistencia = db::DataSet({"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO",
                                      "DESCRICAO"});
    for (int i = 0; i < rows; ++i)
        r.Q_Inconsistencia.appendRow({2, "2026-12-14 00:00:00", "K" + std::to_string(i), "NFS", "NF " + std::to_string(i),
                                      words(14), words(14).substr(0, 250)});
    return r;
}

TEST(TF_Erro, ShowsTheMessageAndCopiesTheTechnicalInformation) {
    errors::qt::TF_Erro dialog;
    int modalRuns = 0;
    // Standing in for the modal loop, this returns at once with 1, the value of QDialog::Accepted.
    dialog.runModal = [&](QDialog& d) {
        ++modalRuns;
        EXPECT_EQ(&d, &dialog);
        return 1;
    };
    dialog.showMessage("Registro já existe.", "****** Mensagem Exibida ******\r\nRegistro já existe.");
    EXPECT_EQ(modalRuns, 1);
    EXPECT_EQ(dialog.windowTitle(), "Mensagem");
    EXPECT_EQ(dialog.Memo1()->toPlainText(), "Registro já existe.");
    EXPECT_TRUE(dialog.Memo1()->isReadOnly());
    EXPECT_EQ(dialog.SpeedButton1()->text(), "&OK");
    QStringList items;
    for (auto* a : dialog.PopupMenu1()->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Copiar informações técnicas", "Fechar"}));
    // The item check above fixes action 0 as the copy command. It must copy the second argument of
    // showMessage, line breaks included, and not the text on display.
    dialog.PopupMenu1()->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "****** Mensagem Exibida ******\r\nRegistro já existe.");
}

TEST(TF_Erro, AccountingInconsistenciesOpenTheirWindow) {
    errors::qt::TF_Erro dialog;
    QString shown;
    // Stays at -1 if the window has no grid of that name, so a missing grid can't pass for an
    // empty one.
    int rows = -1;
    // Title and row count are copied out during the call, since the dialog passed here need not
    // outlive it.
    dialog.runModal = [&](QDialog& d) {
        shown = d.windowTitle();
        if (auto* grid = d.findChild<QTableView*>("cxGridInconsistencia")) rows = grid->model()->rowCount();
        return 1;
    };
    dialog.showInconsistencies(sampleReport(3));
    EXPECT_EQ(shown, "Inconsistências Contábeis");
    EXPECT_EQ(rows, 3);
}

TEST(InconsistencyWindow, GridFooterAndPrintedReport) {
    errors::qt::TF_ProcessarContabilizacaoInconsistencia w(sampleReport(60));
    ASSERT_NE(w.findChild<QToolButton*>("B_Sair"), nullptr);
    EXPECT_EQ(w.B_Imprime()->text(), "&Imprime");
    EXPECT_EQ(w.B_Imprime()->toolTip(), "Imprimir o relatório");
    QStringList captions;
    for (int c = 0; c < w.grid()->model()->columnCount(); ++c)
        captions << w.grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    EXPECT_EQ(w.grid()->model()->index(0, 1).data().toString(), "14/12/2026");
    EXPECT_EQ(w.footer()->text(), "Total:60");

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("relatorio.pdf"));
    // The print time is passed in, so the report does not depend on the clock.
    int pages = w.printReport(printer, QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
    EXPECT_GT(pages, 1); // 60 long descriptions do not fit one A4 page
    QFile pdf(dir.filePath("relatorio.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_GT(pdf.size(), 1000);
}

} // namespace
