// The console window opened by Ex_F_IntegracaoPedidosRoteirizacao, working on
// the data module's connection "Data_Base". Creating it makes it the console
// reference F_IntegracaoPedidosRoteirizacao.
#include "console_window.h"

#include "console/qt/console_window.h"
#include "library/library_frame.h"

namespace library {

QWidget* createConsoleWindow(library::LibraryFrame& frame) {
    auto* window = new TF_IntegracaoPedidosRoteirizacao(frame.DataModule_Library()->Database1);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return window;
}

} // namespace library
