/*
 * Runs the Ravex route fetch, either through the caller's window callback or on a monitoring
 * window object created here, and reports the failure flag in the outcome. Whether or not the
 * fetch failed, the console's lists are refreshed afterwards.
 */
#include "returns/ravex_return.h"

#include "monitoring/monitoramento.h"

namespace returns {

ReturnFlowOutcome ravexReturn(const ReturnFlowContext& console, const ReturnFlowUi& ui) {
    ReturnFlowOutcome outcome;
    outcome.ravexRan = true;
    if (ui.runRavexWindow) {
        outcome.ravexFailed = ui.runRavexWindow(console.empresa);
    } else {
        monitoring::Monitoramento janela(monitoring::Servicos{console.session, console.http, console.dialogs,
                                                              console.clock, &console.progress});
        janela.aoExibirLog = ui.ravexLogEntry;
        janela.modoConsole();
        janela.formShow(console.empresa);
        janela.btnProcessaRetornoClick();
        // Failure flag and log are taken out here because `janela` ends with this block.
        outcome.ravexFailed = janela.estado().vErro;
        outcome.ravexLog = janela.log();
    }
    // The console's search reopens the order page and the routed loads.
    if (ui.search)
        ui.search();
    else if (ui.refreshRoutedLoads)
        ui.refreshRoutedLoads();
    return outcome;
}

} // namespace returns
