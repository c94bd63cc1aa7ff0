// erp-host: plays the ERP client that loads the plug-in. Like a real host it
// knows only the public C header and its own database layer: it opens the ERP
// database, leaves its session parameters for the library, loads the library
// from its own folder and calls the entry points in the documented order.
#include <dlfcn.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/query.h"
#include "database/session.h"
#include "database/session_params.h"
#include "plugin.h"
#include "roteirizacao.h"

namespace {

struct Options {
    std::string banco;
    bool modal = true;
    std::string empresa = "1";
    std::string idioma = "1";
    std::string usuario = "NORVA";
    int closeAfterMs = 0; // automated checks: close every window after this long
};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: erp-host [--banco DIR] [--nao-modal] [--empresa N] [--idioma 1|2|3] [--usuario NOME]\n"
                 "Opens the routing-integration console as the ERP client does.\n"
                 "  --banco DIR    ERP database folder (default: ROTEIRIZACAO_BANCO); not with a server\n"
                 "                 database named by CONEXAO= in the settings file (ROTEIRIZACAO_CONFIG)\n"
                 "  --nao-modal    open the console non-modally and run until it is closed\n"
                 "  --empresa N    the session's company (DEFAULT COMPANY, default 1)\n"
                 "  --idioma N     LANGUAGE: 1 Portuguese, 2 Spanish, 3 English (default 1)\n"
                 "  --usuario NOME USER NAME of the session (default NORVA)\n"
                 "  --fechar-apos MS  close every window after MS milliseconds (automated checks)\n"
                 "  --version      a versão do erp-host e do plug-in que ele carrega\n");
}

std::filesystem::path ownFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

// The host's version, and which plug-in it would load with that one's
// version, read from the file without loading it.
void printVersion() {
    std::printf("erp-host %s\n", ROTEIRIZACAO_VERSAO);
    if (auto plugin = host::findPlugin(ownFolder())) {
        auto version = host::pluginVersion(*plugin);
        std::printf("plug-in: %s (versão %s)\n", plugin->c_str(), version ? version->c_str() : "desconhecida");
    } else {
        std::printf("plug-in: não encontrado (procurado em %s)\n",
                    host::pluginCandidates(ownFolder()).back().c_str());
    }
}

// 0 ok, 2 bad arguments, -1 help shown.
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return -1;
        } else if (a == "--version") {
            printVersion();
            return -1;
        } else if (a == "--nao-modal") {
            o.modal = false;
        } else if (a == "--fechar-apos" && i + 1 < argc) {
            o.closeAfterMs = std::atoi(argv[++i]);
        } else if (!((a == "--banco" && value(o.banco)) || (a == "--empresa" && value(o.empresa)) ||
                     (a == "--idioma" && value(o.idioma)) || (a == "--usuario" && value(o.usuario)))) {
            std::fprintf(stderr, "erp-host: bad argument: %s\n", a.c_str());
            usage(stderr);
            return 2;
        }
    }
    return 0;
}

// The ERP database the host opens: the server of the settings file, else the
// folder of --banco or ROTEIRIZACAO_BANCO. 2 for bad arguments.
int chooseDatabase(const Options& o, db::SessionOptions& so) {
    if (db::serverDatabaseConfigured() && !o.banco.empty()) {
        std::fprintf(stderr, "erp-host: --banco não se aplica: o arquivo de configuração (ROTEIRIZACAO_CONFIG) "
                             "indica o banco de dados do servidor (CONEXAO=)\n");
        return 2;
    }
    auto chosen = db::erpDatabaseOptions(o.banco);
    if (!chosen) {
        std::fprintf(stderr, "erp-host: no ERP database folder: give --banco DIR or set ROTEIRIZACAO_BANCO "
                             "(or CONEXAO= in the settings file ROTEIRIZACAO_CONFIG)\n");
        return 2;
    }
    so = *chosen;
    return 0;
}

bool hasDisplay() {
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

// The host's session parameters, each under the "*BDE*" marker, in order.
void writeSessionRows(db::Session& session, const Options& o) {
    const std::vector<std::pair<std::string, std::string>> rows{
        {"LANGUAGE", o.idioma},
        {"DEFAULT COMPANY", o.empresa},
        {"USER NAME", o.usuario},
        {"SERVER NAME", o.banco},
    };
    db::executeSql(session, "DELETE FROM NORVA.NORVA_SESSION WHERE SUBSTR(NAME, 1, 5) = '*BDE*'");
    int order = 1;
    for (const auto& [name, value] : rows)
        db::executeSql(session, "INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :VALOR, :N)",
                       {{"NAME", "*BDE*" + name}, {"VALOR", value}, {"N", order++}});
}

// Closes every window after a while, whichever application object runs them
// (the library's own while the console is modal).
void scheduleClose(int ms) {
    if (ms <= 0) return;
    auto closeAll = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
    };
    // Repeats, so a message box opened after the console is closed as well.
    // Owned by the application object, so it goes when that does.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, closeAll);
    timer->start(ms);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (int rc = parse(argc, argv, o); rc != 0) return rc < 0 ? 0 : rc;
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "erp-host: no display found (DISPLAY is not set), so the console window cannot open here.\n"
                     "Use the command line instead, for example: roteirizacao --help\n");
        return 1;
    }

    std::unique_ptr<db::Session> session;
    db::SessionOptions so;
    try {
        if (int rc = chooseDatabase(o, so); rc != 0) return rc;
        // The session rows name the folder the host chose (SERVER NAME).
        o.banco = so.dataFolder.string();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erp-host: %s\n", e.what());
        return 1;
    }
    const std::string where = so.connection.empty() ? "in " + so.dataFolder.string() : std::string("on the server");
    try {
        so.user = o.usuario;
        session = db::Session::open(so);
        long long empresa = std::atoll(o.empresa.c_str());
        session->callProcedure("NORVA.PKG_NORVA.SET_EMPRESA", {db::Value(empresa > 0 ? empresa : 1)});
        writeSessionRows(*session, o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erp-host: cannot open the ERP database %s: %s\n", where.c_str(), e.what());
        return 1;
    }

    const auto found = host::findPlugin(ownFolder());
    if (!found) {
        std::fprintf(stderr, "erp-host: plug-in %s não encontrado (procurado em:", ROTEIRIZACAO_PLUGIN_ARQUIVO);
        for (const auto& p : host::pluginCandidates(ownFolder())) std::fprintf(stderr, " %s", p.c_str());
        std::fprintf(stderr, ")\n");
        return 1;
    }
    const auto& libPath = *found;
    void* lib = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "erp-host: cannot load %s: %s\n", libPath.c_str(), dlerror());
        return 1;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto openConsole = reinterpret_cast<ExIntegracaoFn>(dlsym(lib, "Ex_F_IntegracaoPedidosRoteirizacao"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    if (!dbSync || !openConsole || !libExit) {
        std::fprintf(stderr, "erp-host: %s lacks an entry point\n", libPath.c_str());
        return 1;
    }

    if (o.modal) {
        // A host without an application object of its own: the library
        // creates one for its windows.
        dbSync(nullptr, session.get(), nullptr);
        if (QCoreApplication::instance()) scheduleClose(o.closeAfterMs);
        openConsole(nullptr, 1);
        libExit();
    } else {
        // A host with its own message loop, which drives the non-modal
        // console until the user closes it.
        int qargc = 1;
        char name[] = "erp-host";
        char* qargv[] = {name, nullptr};
        QApplication app(qargc, qargv);
        dbSync(nullptr, session.get(), nullptr);
        scheduleClose(o.closeAfterMs);
        openConsole(nullptr, 0);
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets()) shown = shown || w->isVisible();
        if (shown) app.exec();
        libExit();
    }
    dlclose(lib);
    return 0;
}
