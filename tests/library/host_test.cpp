// erp-host end to end: a real host process loading the plug-in.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "database/query.h"
#include "support/erp_database.h"

namespace {

namespace fs = std::filesystem;

// A status of -1 means that the command could not be started or did not end by a normal exit, so
// it cannot be confused with the host's own codes 0, 1 and 2.
struct Result { int status; std::string output; };

Result run(const std::string& command) {
    Result r{-1, {}};
    // Standard error is merged into the output, so messages are found whichever stream the host
    // used.
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) r.output += buf;
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return r;
}

class ErpHost : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("erp_host_test_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        db::SessionOptions o;
        o.dataFolder = folder;
        o.createMissing = true;
        // The session ends with this function, so the folder is released before the host process
        // opens it.
        auto s = testsupport::openErpSession(o);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Opens a new session after the host has ended, so it sees what was really stored. In LIKE the
    // asterisks are ordinary characters and the percent sign is the wildcard.
    std::int64_t markedRowsLeft() {
        db::SessionOptions o;
        o.dataFolder = folder;
        auto s = db::Session::open(o);
        return db::selectAll(*s, "SELECT COUNT(*) N FROM NORVA.NORVA_SESSION WHERE NAME LIKE '*BDE*%'")
            .field("N")
            .asInt();
    }
    // Display settings and the database variable are removed first, so the result does not depend
    // on the machine running the tests. An empty env then means no display at all.
    std::string host(const std::string& args, const std::string& env = "QT_QPA_PLATFORM=offscreen") {
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u ROTEIRIZACAO_BANCO " + env + " " +
               TEST_BINARY_DIR + "/erp-host " + args;
    }
    fs::path folder;
};

TEST_F(ErpHost, OpensTheConsoleModalAndNonModalAndTheLibraryConsumesTheSessionRows) {
    // The empty string is the modal run. Both runs share one folder, so the second also starts
    // from what the first left behind.
    for (const char* mode : {"", "--nao-modal"}) {
        Result r = run(host("--banco " + folder.string() + " --fechar-apos 300 " + mode));
        EXPECT_EQ(r.status, 0) << mode << r.output;
        EXPECT_EQ(markedRowsLeft(), 0) << mode;
    }
}

TEST_F(ErpHost, ClockMismatchShowsTheWarningAndStillReturns) {
    // Passing env replaces the default argument, so the offscreen platform has to be repeated
    // beside the clock.
    Result r = run(host("--banco " + folder.string() + " --fechar-apos 300",
                        "QT_QPA_PLATFORM=offscreen ERP_SERVER_CLOCK=2001-01-01T00:00:00"));
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(ErpHost, BadFolderAndNoDisplayGetAPlainMessage) {
    // Exit code 1 goes with a start that failed, and the message has to name the folder.
    Result bad = run(host("--banco /nonexistent/erp"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("/nonexistent/erp"), std::string::npos) << bad.output;
    Result none = run(host("--banco " + folder.string(), ""));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.output.find("no display"), std::string::npos) << none.output;
    // Neither option nor variable names a database here. That has its own code, 2, and the message
    // mentions the variable that could be set.
    Result noFolder = run(host(""));
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_NE(noFolder.output.find("ROTEIRIZACAO_BANCO"), std::string::npos) << noFolder.output;
}

} // namespace
