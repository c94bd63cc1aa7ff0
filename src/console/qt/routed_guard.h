#pragma once
// Every event handler of the routed-loads screens runs through this, so an
// error that escapes a flow reaches the error dialog and the silent abort
// ends the handler unseen.
#include <QMessageBox>
#include <exception>

#include "errors/abort.h"

namespace routed::qt {

template <class F>
void guarded(F&& f) noexcept {
    try {
        f();
    } catch (const errors::SilentAbort&) {
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Erro"), QString::fromStdString(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QStringLiteral("Erro"), QStringLiteral("Erro desconhecido"));
    }
}

} // namespace routed::qt
