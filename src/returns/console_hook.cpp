/*
 * Fills the console's processarRetorno hook with a closure that builds a new ReturnFlowUi per call
 * and passes it to the return flow.
 */
#include "returns/console_hook.h"

#include "returns/return_flow.h"

namespace returns {

void installReturnFlow(console::Console& console, std::function<void(const ReturnImport&)> showInconsistencies,
                       std::function<void()> focusCompany, std::function<bool(std::int64_t)> runRavexWindow) {
    console.hooks.processarRetorno = [&console, showInconsistencies, focusCompany, runRavexWindow] {
        ReturnFlowUi ui;
        ui.runRavexWindow = runRavexWindow;
        ui.search = [&console] { console.localizar(); };
        ui.showInconsistencies = showInconsistencies;
        ui.focusCompany = focusCompany;
        // The refresh hook is looked up when it runs, so it may be set later or stay empty.
        ui.refreshRoutedLoads = [&console] {
            if (console.hooks.atualizarRoteirizados) console.hooks.atualizarRoteirizados();
        };
        B_ProcessarRetornoClick(console, ui);
    };
}

} // namespace returns
