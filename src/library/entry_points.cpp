// The three entry points of the plug-in. No exception crosses the C boundary:
// whatever escapes goes to the application-wide handler (the error dialog
// once DBSync has installed it, standard error before that).
#include <QApplication>
#include <QLocale>

#include <cstdlib>
#include <memory>

#include "console_window.h"
#include "errors/handler.h"
#include "roteirizacao.h"
#include "ui/qt/library_application.h"
#include "library/library_frame.h"

namespace {

std::unique_ptr<library::LibraryFrame>& frame() {
    static std::unique_ptr<library::LibraryFrame> f;
    return f;
}

// The application object the library created itself (host without one).
std::unique_ptr<QApplication>& ownApplication() {
    static std::unique_ptr<QApplication> app;
    return app;
}

bool hasDisplay() {
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

void ensureApplication() {
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw std::runtime_error("the host's application object cannot show windows");
        return;
    }
    if (!hasDisplay())
        throw std::runtime_error("Nenhuma tela disponível (DISPLAY não definido): as janelas da integração não "
                                 "podem ser abertas aqui. Use a linha de comando roteirizacao.");
    static int argc = 1;
    static char name[] = "roteirizacao";
    static char* argv[] = {name, nullptr};
    ownApplication() = std::make_unique<ui::qt::LibraryApplication>(argc, argv);
}

library::LibraryFrame& loaded() {
    if (!frame()) throw std::runtime_error("a biblioteca já foi liberada (LibExit)");
    return *frame();
}

// Load time: the shared objects exist before the host calls anything.
__attribute__((constructor)) void onLoad() {
    try {
        frame() = std::make_unique<library::LibraryFrame>();
        frame()->setConsoleFactory(&library::createConsoleWindow);
        // The process-wide short date format is "dd/mm/yyyy" (Brazilian
        // settings), whatever the workstation's own locale says.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    } catch (...) {
        errors::handleCurrentException();
    }
}

} // namespace

extern "C" ROTEIRIZACAO_API void DBSync(void*, void* databaseHandle, void*) {
    try {
        ensureApplication();
        loaded().dbSync(databaseHandle);
    } catch (...) {
        errors::handleCurrentException();
    }
}

extern "C" ROTEIRIZACAO_API void Ex_F_IntegracaoPedidosRoteirizacao(void*, int modal) {
    try {
        ensureApplication();
        loaded().openConsole((modal & 0xFF) != 0);
    } catch (...) {
        errors::handleCurrentException();
    }
}

extern "C" ROTEIRIZACAO_API void LibExit(void) {
    try {
        if (frame()) frame()->exit();
        frame().reset();
        ownApplication().reset();
    } catch (...) {
        errors::handleCurrentException();
    }
}
