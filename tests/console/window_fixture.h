/*
 * Runs the real console window against a test database so that tests can drive it as a user would.
 * SetUp routes application errors into a list of texts, open builds the window for a company and a
 * fixed period, and the helpers then work on that window's widgets and grid models. Every helper
 * needs open to have run first. TearDown destroys the window before removing the error handler.
 */
#pragma once
// The console window offscreen over the small ERP of console_fixture.h, and
// helpers that find its widgets by object name.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "console/qt/console_window.h"
#include "console_fixture.h"
#include "errors/handler.h"
#include "ui/scripted_dialogs.h"
#include "support/erp_database.h"

namespace consoletest {

struct Window : ::testing::Test {
    Erp erp;
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> errors;
    // Null until open; declared last so that the database and dialogs it uses outlive it.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> w;

    void SetUp() override {
        errors::setApplicationHandler(
            [this](const std::exception_ptr& e) { errors.push_back(errors::messageOf(e)); });
    }
    void TearDown() override {
        w.reset();
        // The handler captures this fixture, so it must not stay installed after the test.
        errors::setApplicationHandler(nullptr);
    }
    void open(long long empresa) {
        testsupport::selectCompany(*erp.session, empresa);
        w = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(erp.connection, &dialogs);
        w->prepararExibicao();
        w->findChild<QDateEdit*>("edtDataInicial")->setDate(QDate(2026, 12, 1));
        w->findChild<QDateEdit*>("edtDataFinal")->setDate(QDate(2026, 12, 15));
    }
    template <class T = QWidget>
    T* child(const char* name) {
        auto* c = w->findChild<T*>(name);
        // A missing name is recorded as a failure but does not end the test, and null is returned.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name) { child<QToolButton>(name)->click(); }
    bool tabVisible(const char* tabs, const char* page) {
        auto* t = child<QTabWidget>(tabs);
        return t->isTabVisible(t->indexOf(child(page)));
    }
    bool toolVisible(const char* name) {
        auto* button = child<QToolButton>(name);
        for (auto* a : w->toolBar()->actions())
            if (w->toolBar()->widgetForAction(a) == button) return a->isVisible();
        // For a button placed in the tool bar, the action decides visibility. Elsewhere isHidden
        // is asked, because isVisible would also be false whenever the window itself is not shown.
        return !button->isHidden();
    }
    QTableView* grid(const char* name) { return child<QTableView>(name); }
    // Returns the integers of column 1 for the checked rows, not the row positions that tick
    // takes.
    std::vector<int> tickedRows(const char* gridName) {
        auto* m = grid(gridName)->model();
        std::vector<int> out;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                out.push_back(m->index(r, 1).data().toInt());
        return out;
    }
    void tick(const char* gridName, int row) {
        auto* m = grid(gridName)->model();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(m->setData(m->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    }
};


} // namespace consoletest
