// Where the other subsystems' window parts join a new console window: the
// routed-loads page ("Roteirizados"), the initial-load pages and any
// window-side hook. Each adds its call here.
#include "console/qt/console_window.h"
#include "returns/qt/console_hook.h"

namespace console::qt {

void installExtensions(TF_IntegracaoPedidosRoteirizacao& window) { returns::qt::installReturnWindow(window); }

} // namespace console::qt
