// Where the other subsystems' window parts join a new console window: the
// routed-loads page ("Roteirizados"), the initial-load pages and any
// window-side hook. Each adds its call here.
#include <QLayout>

#include "console/qt/console_window.h"
#include "console/qt/routed_page.h"
#include "returns/qt/console_hook.h"

namespace console::qt {

void installExtensions(TF_IntegracaoPedidosRoteirizacao& window) {
    auto* roteirizados = window.paginaRoteirizados();
    roteirizados->layout()->addWidget(new routed::qt::RoutedPage(window.console(), roteirizados));
    returns::qt::installReturnWindow(window);
}

} // namespace console::qt
