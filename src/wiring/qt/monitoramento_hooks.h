#pragma once
// The window's pieces of the console's layout-4 monitoring actions: the
// orders' and the vehicles' "Enviar" open TF_IntegracaoMonitoramentoViagens in
// console mode, click its hidden button and show its log modally.
#include "wiring/fluxos_console.h"

class TF_IntegracaoPedidosRoteirizacao;

namespace console::qt {

// The HTTP client and clock of `ambiente` outlive the window.
void pecasMonitoramento(TF_IntegracaoPedidosRoteirizacao& window, const wiring::Ambiente& ambiente,
                        wiring::PecasConsole& pecas);

} // namespace console::qt
