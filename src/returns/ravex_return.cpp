#include "returns/ravex_return.h"

#include "monitoring/monitoramento.h"

namespace returns {

ReturnFlowOutcome ravexReturn(const ReturnFlowContext& console, const ReturnFlowUi& ui) {
    ReturnFlowOutcome outcome;
    outcome.ravexRan = true;
    if (ui.runRavexWindow) {
        outcome.ravexFailed = ui.runRavexWindow(console.empresa);
    } else {
        net::CurlHttpClient curl;
        ui::SystemClock systemClock;
        monitoring::Monitoramento janela(monitoring::Servicos{console.session, console.http ? *console.http : curl,
                                                              console.dialogs,
                                                              console.clock ? *console.clock : systemClock,
                                                              &console.progress});
        janela.aoExibirLog = ui.ravexLogEntry;
        janela.modoConsole();
        janela.formShow(console.empresa);
        janela.btnProcessaRetornoClick();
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
