#include "returns/console_hook.h"

#include "returns/return_flow.h"

namespace returns {

void installReturnFlow(console::Console& console, std::function<void(const ReturnImport&)> showInconsistencies,
                       std::function<void()> focusCompany) {
    console.hooks.processarRetorno = [&console, showInconsistencies, focusCompany] {
        ReturnFlowUi ui;
        ui.showInconsistencies = showInconsistencies;
        ui.focusCompany = focusCompany;
        ui.refreshRoutedLoads = [&console] {
            if (console.hooks.atualizarRoteirizados) console.hooks.atualizarRoteirizados();
        };
        B_ProcessarRetornoClick(console, ui);
    };
}

} // namespace returns
