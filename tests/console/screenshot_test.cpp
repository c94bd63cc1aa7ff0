// Not a check: writes the console with a filled pending list to a PNG for the
// documentation. Run with --gtest_also_run_disabled_tests and
// CONSOLE_SCREENSHOT_DB (a demo database folder) and CONSOLE_SCREENSHOT_PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>

#include "console/qt/console_window.h"
#include "database/connection.h"
#include "database/session.h"
#include "ui/scripted_dialogs.h"

TEST(ConsoleScreenshot, DISABLED_PendingList) {
    const char* folder = std::getenv("CONSOLE_SCREENSHOT_DB");
    const char* png = std::getenv("CONSOLE_SCREENSHOT_PNG");
    ASSERT_TRUE(folder && png);
    db::SessionOptions o;
    o.dataFolder = folder;
    auto session = db::Session::open(o);
    session->setCurrentCompany(1);
    db::Connection connection;
    connection.adopt(session.get());
    ui::ScriptedDialogs dialogs;
    TF_IntegracaoPedidosRoteirizacao w(connection, &dialogs);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1280, 720);
    w.show();
    QApplication::processEvents();
    w.localizar();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(png));
}
