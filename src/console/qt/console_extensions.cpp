// Where the other subsystems' window parts join a new console window: the
// routed-loads page ("Roteirizados"), the initial-load pages and any
// window-side hook. Each adds its call here.
#include "console/qt/console_window.h"

namespace console::qt {

void installExtensions(TF_IntegracaoPedidosRoteirizacao&) {}

} // namespace console::qt
