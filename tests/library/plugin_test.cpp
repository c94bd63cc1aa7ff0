// The built plug-in as a host sees it: exported symbols, and the entry points
// called in the host's order through dlopen.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include <cstdio>
#include <string>

#include "database/query.h"
#include "roteirizacao.h"
#include "support/erp_database.h"

namespace {

const std::string kLibrary = std::string(TEST_BINARY_DIR) + "/libroteirizacao.so";

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

TEST(Plugin, ExportsOnlyTheThreeEntryPoints) {
    std::string out = run("nm -D --defined-only " + kLibrary + " | awk '{print $3}' | sort");
    EXPECT_EQ(out, "DBSync\nEx_F_IntegracaoPedidosRoteirizacao\nLibExit\n");
}

TEST(Plugin, HostCallingOrderThroughTheCInterface) {
    auto host = testsupport::openErpSession();
    db::executeSql(*host, "INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)");
    void* lib = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto open = reinterpret_cast<ExIntegracaoFn>(dlsym(lib, "Ex_F_IntegracaoPedidosRoteirizacao"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbSync && open && libExit);
    // Loading set the process's short date format.
    EXPECT_EQ(QLocale().dateFormat(QLocale::ShortFormat), "dd/MM/yyyy");

    auto visibleWindows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) ++n;
        return n;
    };
    const int before = visibleWindows();
    dbSync(nullptr, host.get(), nullptr);
    // The library consumed the host's rows through the handle it was given.
    EXPECT_EQ(db::selectAll(*host, "SELECT COUNT(*) N FROM NORVA.NORVA_SESSION").field("N").asInt(), 0);
    open(nullptr, 0x100); // only the low byte counts: not modal
    EXPECT_EQ(visibleWindows(), before + 1);
    libExit();
    EXPECT_EQ(visibleWindows(), before);
    // After LibExit the entry points refuse quietly instead of crashing.
    open(nullptr, 0);
    EXPECT_EQ(visibleWindows(), before);
    // The host's handle still works: the library never closed it.
    EXPECT_EQ(db::selectAll(*host, "SELECT 1 X FROM DUAL").field("X").asInt(), 1);
    dlclose(lib);
}

} // namespace
