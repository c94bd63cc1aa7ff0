/*
 * Exercises the Qt window base, file filters, progress panel and translations through real widgets
 * and simulated input. The key tests build a shown, active window, send a key to one control, then
 * read back focus, visibility or the current cell. The progress tests call the setters a flow
 * would use and check the label and bar they drive. Everything needs a running QApplication, and
 * the translator test leaves its translator installed on that shared object.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QToolButton>

#include "ui/qt/base_window.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_translations.h"
#include <QTranslator>

namespace {

// The raw pointers are not deleted here: each widget is a child of w.content(), and Qt deletes
// children with their parent.
struct Window {
    ui::qt::BaseWindow w;
    QLineEdit* a;
    QLineEdit* b;
    QPlainTextEdit* memo;
    QTableView* grid;
    QStandardItemModel model{2, 3};
    Window() {
        // Creation order gives Qt's default tab order, so a comes just before b and Enter on a is
        // expected to land on b.
        a = new QLineEdit(w.content());
        b = new QLineEdit(w.content());
        memo = new QPlainTextEdit(w.content());
        grid = new QTableView(w.content());
        grid->setModel(&model);
        for (QWidget* x : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(memo),
                           static_cast<QWidget*>(grid)})
            w.contentLayout()->addWidget(x);
        w.show();
        QApplication::setActiveWindow(&w);
        // QApplication::focusWidget() is only meaningful once the window is active, hence the
        // wait. A constructor cannot use ASSERT_TRUE, which returns from the function, so a
        // timeout is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

TEST(BaseWindow, ToolBarStartsWithSair) {
    ui::qt::BaseWindow w;
    auto* sair = w.findChild<QToolButton*>("B_Sair");
    ASSERT_NE(sair, nullptr);
    EXPECT_EQ(sair->text(), "&Sair");
    EXPECT_EQ(sair->toolTip(), "Fechar a tela");
    w.show();
    sair->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(BaseWindow, EscClosesTheWindow) {
    Window t;
    t.a->setFocus();
    QTest::keyClick(t.a, Qt::Key_Escape);
    EXPECT_FALSE(t.w.isVisible());
}

TEST(BaseWindow, EnterMovesToTheNextControlButNotInMemosAndWrapsGridColumns) {
    Window t;
    t.a->setFocus();
    QTest::keyClick(t.a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t.b);
    EXPECT_TRUE(t.w.isVisible()); // Enter never closes the window

    t.memo->setFocus();
    QTest::keyClick(t.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t.memo);
    EXPECT_EQ(t.memo->toPlainText(), "\n");

    // The model has 2 rows and 3 columns: from (1,1) Return goes to (1,2), the last column, and
    // keypad Enter then wraps to (1,0) in the same row.
    t.grid->setFocus();
    t.grid->setCurrentIndex(t.model.index(1, 1));
    QTest::keyClick(t.grid, Qt::Key_Return);
    EXPECT_EQ(t.grid->currentIndex(), t.model.index(1, 2));
    QTest::keyClick(t.grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(t.grid->currentIndex(), t.model.index(1, 0));
    EXPECT_EQ(QApplication::focusWidget(), t.grid);
}

TEST(QtDialogs, FilterTextBecomesQtFilters) {
    // Labels and patterns alternate between bars. The pattern in the label's own parentheses is
    // replaced by the list, which holds each pattern in lower and upper case.
    EXPECT_EQ(ui::qt::QtDialogs::qtFilter("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"),
              "Excel XLSX (*.xlsx *.XLSX);;Excel XLS (*.xls *.XLS)");
    EXPECT_EQ(ui::qt::QtDialogs::qtFilter("Texto|*.txt;*.csv"), "Texto (*.txt *.TXT *.csv *.CSV)");
}

TEST(QtProgress, PanelIsHiddenUntilAFlowShowsIt) {
    QWidget parent;
    ui::qt::QtProgress progress(&parent);
    ASSERT_EQ(parent.findChild<QWidget*>("pnlProgressBar"), progress.panel());
    EXPECT_EQ(progress.label()->text(), "...");
    EXPECT_EQ(progress.label()->objectName(), "cxLblProgressBar");
    EXPECT_EQ(progress.bar()->objectName(), "cxProgressBar");
    parent.show();
    // A child of a hidden parent is never visible, so the parent is shown first to make this check
    // mean something.
    EXPECT_FALSE(progress.panel()->isVisible());
    progress.setVisible(true);
    progress.setRange(10);
    progress.setPosition(4);
    progress.setText("Gerando arquivo de clientes");
    progress.processEvents();
    EXPECT_TRUE(progress.panel()->isVisible());
    EXPECT_EQ(progress.bar()->value(), 4);
    EXPECT_EQ(progress.bar()->maximum(), 10);
    EXPECT_EQ(progress.label()->text(), "Gerando arquivo de clientes");
}

} // namespace

namespace {

// Qt's own texts (the buttons of its dialogs, the file dialog) read
// Portuguese once the translations are installed, and installing twice
// keeps one translator.
TEST(QtTranslations, QtsOwnTextsArePortuguese) {
    ASSERT_TRUE(ui::qt::instalarTraducoesQt(*QCoreApplication::instance()))
        << "qtbase_pt_BR.qm missing (Debian package qt6-translations-l10n)";
    EXPECT_TRUE(ui::qt::instalarTraducoesQt(*QCoreApplication::instance()));
    // The search is by object name, so a second translator added by the repeated call would make
    // the count 2.
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator*>("traducoesQt").size(), 1);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QString::fromUtf8("&Nome do arquivo:"));
}

} // namespace

namespace {

// The progress panel hidden at the end of an operation starts the next one
// empty.
TEST(QtProgressPanel, HidingResetsTheBarAndTheLabel) {
    QWidget parent;
    ui::qt::QtProgress progress(&parent);
    progress.setVisible(true);
    progress.setRange(10);
    progress.setPosition(10);
    progress.setText("Importando rotas");
    progress.setVisible(false);
    // The bar stood at 10 of 10 before hiding, so 0 shows a real reset.
    EXPECT_EQ(progress.bar()->value(), 0);
    EXPECT_EQ(progress.label()->text(), "...");
}

} // namespace
