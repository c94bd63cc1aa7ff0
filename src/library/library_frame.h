#pragma once
// The library's application object: the shared objects created at load
// (F_Erro, DataModule_Library), and what the three entry points do. The
// entry points in src/library/ only guard the C boundary around it.
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "database/data_module.h"
#include "errors/translate.h"
#include "ui/clock.h"
#include "ui/dialogs.h"

#include <QDialog>

namespace errors::qt {
class TF_Erro;
}

namespace library {

class LibraryFrame {
public:
    // Creates a console window (TF_IntegracaoPedidosRoteirizacao) working on
    // the frame's data module.
    using ConsoleFactory = std::function<QWidget*(LibraryFrame&)>;

    // Load time: F_Erro, then DataModule_Library (its create step reads the
    // grid texts from `hostFolder`, by default the host executable's folder).
    explicit LibraryFrame(std::optional<std::filesystem::path> hostFolder = std::nullopt);
    ~LibraryFrame();
    LibraryFrame(const LibraryFrame&) = delete;
    LibraryFrame& operator=(const LibraryFrame&) = delete;

    // DBSync: needs an application object (QApplication) to exist; installs
    // the error dialog as the application-wide handler and takes over the
    // host's handle.
    void dbSync(void* hostHandle);
    // Ex_F_IntegracaoPedidosRoteirizacao.
    void openConsole(bool modal);
    // LibExit: releases the consoles, F_Erro and DataModule_Library.
    void exit();

    errors::ErrorTranslator* F_Erro() const { return erro_.get(); }
    db::DataModuleLibrary* DataModule_Library() const { return dataModule_.get(); }
    errors::qt::TF_Erro* errorDialog() const;
    // F_IntegracaoPedidosRoteirizacao: the most recently created console.
    QWidget* F_IntegracaoPedidosRoteirizacao() const { return latest_; }
    int openConsoles() const;

    void setConsoleFactory(ConsoleFactory f) { consoleFactory_ = std::move(f); }
    void setLocalClock(const ui::LocalClock* clock) { clock_ = clock; }
    // Where the clock warning goes (message boxes unless replaced).
    void setDialogs(ui::Dialogs* dialogs) { dialogs_ = dialogs; }
    // How a modal window runs (execModal unless replaced, for tests).
    std::function<int(QWidget&)> runModal;

private:
    std::unique_ptr<errors::ErrorTranslator> erro_;
    std::unique_ptr<db::DataModuleLibrary> dataModule_;
    QPointer<errors::qt::TF_Erro> erroDialog_;
    std::vector<QPointer<QWidget>> consoles_;
    QPointer<QWidget> latest_;
    ConsoleFactory consoleFactory_;
    const ui::LocalClock* clock_;
    ui::Dialogs* dialogs_ = nullptr;
    std::unique_ptr<ui::Dialogs> ownDialogs_;
};

} // namespace library
