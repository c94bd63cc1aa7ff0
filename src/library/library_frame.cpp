#include "library/library_frame.h"

#include <QApplication>
#include <QDialog>

#include "database/error.h"
#include "database/shared_routines.h"
#include "errors/handler.h"
#include "errors/qt/error_dialog.h"
#include "ui/qt/exec_modal.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_translations.h"
#include "wiring/ambiente.h"

namespace library {

LibraryFrame::LibraryFrame(std::optional<std::filesystem::path> hostFolder)
    : clock_(&wiring::ambienteDoSistema().relogio) {
    // The error handler's logic needs the data module's connection; it is
    // created first and bound to the connection right after.
    dataModule_ = std::make_unique<db::DataModuleLibrary>(std::move(hostFolder));
    erro_ = std::make_unique<errors::ErrorTranslator>(dataModule_->Database1);
    runModal = [](QWidget& w) { return ui::qt::execModal(w); };
}

LibraryFrame::~LibraryFrame() { exit(); }

errors::qt::TF_Erro* LibraryFrame::errorDialog() const { return erroDialog_; }

void LibraryFrame::dbSync(void* hostHandle) {
    if (!erro_ || !dataModule_) throw std::runtime_error("DBSync depois de LibExit");
    // 1. The application object must exist (the entry point creates one
    //    when the host has none); the error dialog is a window of it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("no Qt application object to show the library's windows");
    // Qt's own texts (file and print dialogs, context menus) in Portuguese.
    ui::qt::instalarTraducoesQt(*QCoreApplication::instance());
    if (!erroDialog_) {
        erroDialog_ = new errors::qt::TF_Erro();
        erroDialog_->runModal = [this](QDialog& d) { return runModal(d); };
        erro_->setView(erroDialog_);
    }
    // 2. From here on every escaping error is shown by the error dialog.
    errors::ErrorTranslator* translator = erro_.get();
    errors::setApplicationHandler(
        [translator](const std::exception_ptr& e) { translator->Translate(errors::messageOf(e)); });
    // 3. The host's handle and session parameters, then the language.
    dataModule_->takeOverSession(static_cast<db::Session*>(hostHandle));
}

int LibraryFrame::openConsoles() const {
    int n = 0;
    for (const auto& c : consoles_)
        if (c) ++n;
    return n;
}

void LibraryFrame::openConsole(bool modal) {
    if (!dataModule_) throw std::runtime_error("Ex_F_IntegracaoPedidosRoteirizacao depois de LibExit");
    if (!consoleFactory_) throw std::runtime_error("no console window available");
    QWidget* console = consoleFactory_(*this);
    if (!console) return;
    latest_ = console;
    if (!modal) {
        // Lives until LibExit releases it, as the application object owns it.
        consoles_.emplace_back(console);
        console->show();
        return;
    }
    std::unique_ptr<QWidget> owned(console);
    const db::DateTime server = db::DataHoraServidor(dataModule_->Database1);
    const db::DateTime local = clock_->now();
    if (ui::clocksTooFarApart(server, local)) {
        if (!dialogs_) {
            ownDialogs_ = std::make_unique<ui::qt::QtDialogs>();
            dialogs_ = ownDialogs_.get();
        }
        dialogs_->warning(ui::kClockMismatchMessage);
        return;
    }
    console->setWindowModality(Qt::ApplicationModal);
    runModal(*console);
}

void LibraryFrame::exit() {
    for (auto& c : consoles_) delete c.data();
    consoles_.clear();
    errors::setApplicationHandler({});
    // F_Erro first, then the data module; each reference cleared first.
    if (erro_) erro_->setView(nullptr);
    delete erroDialog_.data();
    erroDialog_ = nullptr;
    erro_.reset();
    dataModule_.reset();
    ownDialogs_.reset();
    dialogs_ = nullptr;
}

} // namespace library
