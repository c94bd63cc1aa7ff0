#include "returns/qt/console_hook.h"

#include <QComboBox>

#include "console/qt/console_window.h"
#include "returns/console_hook.h"
#include "returns/qt/import_window.h"
#include "returns/return_import.h"

namespace returns::qt {

void installReturnWindow(TF_IntegracaoPedidosRoteirizacao& window) {
    auto* w = &window;
    installReturnFlow(
        window.console(),
        [w](const ReturnImport& import) {
            showImportWindow(import.caption(), import.inconsistencias(), w->dialogs(), w);
        },
        [w] {
            auto* combo = w->findChild<QComboBox*>("cmbEmpresa");
            if (combo && combo->isEnabled() && combo->isVisible()) combo->setFocus();
        });
}

} // namespace returns::qt
