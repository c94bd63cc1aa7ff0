/*
 * Drives one LibraryFrame through its life: dbSync adopts the host's session, openConsole shows
 * consoles, and exit takes everything down again. Dialogs, local clock, console creation and the
 * modal run are replaced by test doubles, so no window waits for a user and each effect can be
 * counted. The server's time comes from an environment variable, which like the error handler
 * belongs to the whole process and has to be reset after each test. Most tests call dbSync first;
 * two leave it out on purpose to see what the connection does by itself. The last test exercises
 * execModal without the frame.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <QPlainTextEdit>
#include <QPointer>

#include "database/query.h"
#include "errors/handler.h"
#include "errors/qt/error_dialog.h"
#include "support/erp_database.h"
#include "library/library_frame.h"
#include "ui/qt/exec_modal.h"
#include "ui/scripted_dialogs.h"

namespace {

using ui::ShownMessage;

class LibraryFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the session is opened, and to the same instant as the members server and
        // local, so the clocks agree unless a test moves one.
        setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
        host = testsupport::openErpSession();
        // Plain dialogs stand in for the real console. The frame receives the raw pointer and has
        // to destroy it; the QPointer kept in created turns null when that happens, which is how
        // the tests observe it.
        frame.setConsoleFactory([this](library::LibraryFrame&) {
            auto* d = new QDialog();
            created.emplace_back(d);
            return d;
        });
        frame.setDialogs(&dialogs);
        frame.setLocalClock(&local);
        // Returns at once instead of running an event loop. The stored pointers may dangle after
        // the call, so use modalRuns for its size only.
        frame.runModal = [this](QWidget& d) {
            modalRuns.emplace_back(&d);
            return 1;
        };
    }
    void TearDown() override {
        // Runs while the doubles are still alive: they are declared after the frame and would be
        // destroyed before it. One test has already called exit by then, so a repeated call must
        // be harmless.
        frame.exit();
        unsetenv("ERP_SERVER_CLOCK");
    }
    // Imitates the host, which passes connection parameters as rows whose names begin with *BDE*.
    void hostWrites(const char* name, const char* value, int order) {
        db::executeSql(*host, "INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)",
                       {{"N", name}, {"C", value}, {"O", order}});
    }
    // Must name the same instant as the ERP_SERVER_CLOCK text in SetUp, because the offsets in the
    // clock test are counted from it.
    const db::DateTime server = db::DateTime::fromParts(2026, 12, 15, 10, 30, 0);
    std::unique_ptr<db::Session> host;
    library::LibraryFrame frame{std::filesystem::path("/nonexistent")};
    ui::ScriptedDialogs dialogs;
    ui::FixedClock local{db::DateTime::fromParts(2026, 12, 15, 10, 30, 0)};
    std::vector<QPointer<QDialog>> created;
    std::vector<QWidget*> modalRuns;
};

TEST_F(LibraryFrame, DBSyncInstallsTheErrorDialogAndTakesOverTheHostSession) {
    hostWrites("*BDE*LANGUAGE", "2", 1);
    hostWrites("*BDE*DEFAULT COMPANY", "4", 2);
    frame.dbSync(host.get());
    EXPECT_TRUE(errors::hasApplicationHandler());
    ASSERT_NE(frame.errorDialog(), nullptr);
    EXPECT_EQ(frame.DataModule_Library()->activeLanguage(), 2);
    // The *BDE* prefix is dropped and name and value are joined, so "*BDE*LANGUAGE" with "2"
    // becomes "LANGUAGE=2".
    EXPECT_EQ(frame.DataModule_Library()->Database1.params(),
              (std::vector<std::string>{"LANGUAGE=2", "DEFAULT COMPANY=4"}));
    // Compares addresses: the library works on the host's own session, not on a second connection.
    EXPECT_EQ(&frame.DataModule_Library()->Database1.session(), host.get());

    // An error escaping an event handler now reaches the error dialog.
    errors::guarded([] { throw std::runtime_error("XYZ-1: sem tradução"); });
    // The error dialog goes through the same runModal hook as the consoles.
    ASSERT_EQ(modalRuns.size(), 1u);
    EXPECT_EQ(frame.errorDialog()->Memo1()->toPlainText(), "XYZ-1: sem tradução");

    // A second DBSync without new rows: empty list, Portuguese.
    frame.dbSync(host.get());
    // The first dbSync used up the rows, so the second finds none and the language falls back to 1
    // instead of staying at 2.
    EXPECT_TRUE(frame.DataModule_Library()->Database1.params().empty());
    EXPECT_EQ(frame.DataModule_Library()->activeLanguage(), 1);
}

TEST_F(LibraryFrame, ModalOpeningChecksTheClocksAtExactlyThreeHours) {
    frame.dbSync(host.get());
    struct Case { std::int64_t localOffset; bool opens; };
    // The limit is inclusive in both directions: 3 * 3600 = 10800 seconds still opens, 10801 does
    // not. One second is the smallest step here, so a change from "greater" to "greater or equal"
    // would be caught.
    const Case cases[] = {
        {0, true},
        {3 * 3600, true},       // exactly 0.125 day either way is accepted
        {-3 * 3600, true},
        {3 * 3600 + 1, false},  // local clock three hours and a second ahead
        {-3 * 3600 - 1, false}, // server three hours and a second ahead
    };
    for (const auto& c : cases) {
        local.set(server.addSeconds(c.localOffset));
        // Both lists are emptied in each round, or the counts would include earlier cases.
        dialogs.shown.clear();
        modalRuns.clear();
        frame.openConsole(true);
        if (c.opens) {
            EXPECT_EQ(modalRuns.size(), 1u) << c.localOffset;
            EXPECT_TRUE(dialogs.shown.empty()) << c.localOffset;
        } else {
            EXPECT_TRUE(modalRuns.empty()) << c.localOffset;
            EXPECT_EQ(dialogs.texts(ShownMessage::Kind::Warning),
                      std::vector<std::string>{"Data/hora do servidor é muito diferente do computador local."})
                << c.localOffset;
        }
        // Shown or not, a modal console is destroyed before the call returns.
        EXPECT_TRUE(created.back().isNull()) << c.localOffset;
        // The frame must also forget its pointer, or it would refer to a destroyed dialog.
        EXPECT_EQ(frame.F_IntegracaoPedidosRoteirizacao(), nullptr);
    }
}

TEST_F(LibraryFrame, NonModalConsolesSkipTheClockAndLiveUntilLibExit) {
    frame.dbSync(host.get());
    // A full day apart would be refused for a modal console, so the silence below shows that the
    // check is not made here.
    local.set(server.addDays(1));
    frame.openConsole(false);
    frame.openConsole(false);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(modalRuns.empty());
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(frame.openConsoles(), 2);
    // With several consoles open, the frame's pointer names the newest, while openConsoles still
    // counts both.
    EXPECT_EQ(frame.F_IntegracaoPedidosRoteirizacao(), created[1].data());
    EXPECT_TRUE(created[0]->isVisible());

    frame.exit();
    EXPECT_TRUE(created[0].isNull());
    EXPECT_TRUE(created[1].isNull());
    EXPECT_EQ(frame.F_Erro(), nullptr);
    EXPECT_EQ(frame.DataModule_Library(), nullptr);
    EXPECT_FALSE(errors::hasApplicationHandler());
    // After exit the frame cannot be used to open consoles; the call throws instead of touching
    // the released data module.
    EXPECT_THROW(frame.openConsole(false), std::runtime_error);
}

TEST_F(LibraryFrame, OpeningBeforeDBSyncUsesTheConnectionsOwnParameters) {
    // No handle adopted and no database configured: the clock check cannot
    // read the server's clock, and the error says why instead of crashing.
    unsetenv("ROTEIRIZACAO_BANCO");
    EXPECT_THROW(frame.openConsole(true), std::exception);
    // The console is created before the clocks are compared, so it has to be destroyed on the
    // exception path too.
    EXPECT_TRUE(created.back().isNull());
}

TEST_F(LibraryFrame, BeforeDBSyncTheConnectionOpensItsOwnSessionWithItsAfterConnectSteps) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("frame_own_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        // The session is closed before the frame needs the folder, so Database1 opens a database
        // that is already complete.
        db::SessionOptions o;
        o.dataFolder = folder;
        o.createMissing = true;
        testsupport::openErpSession(o);
    }
    setenv("ROTEIRIZACAO_BANCO", folder.c_str(), 1);
    // The clock check needs the server's time, and that is what makes the unopened connection open
    // itself.
    frame.openConsole(true);
    auto& database = frame.DataModule_Library()->Database1;
    EXPECT_EQ(modalRuns.size(), 1u);
    ASSERT_TRUE(database.isOpen());
    EXPECT_FALSE(database.isAdopted());
    EXPECT_EQ(database.session().currentCompany(), 1); // DEFAULT COMPANY=1 of the design-time list
    // Closed before the folder is removed, while the session's files still exist.
    database.close();
    unsetenv("ROTEIRIZACAO_BANCO");
    fs::remove_all(folder);
}

TEST(ExecModal, AMainWindowRunsUntilItIsClosed) {
    QMainWindow window;
    // The timer can fire only inside a running event loop. The call must therefore run one and
    // return once the window is closed; returning early would leave the window open.
    QTimer::singleShot(50, &window, &QWidget::close);
    ui::qt::execModal(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
}

} // namespace
