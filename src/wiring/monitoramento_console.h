#pragma once
// The monitoring window's console-mode actions of layout 4 for a console
// without a window (the command line, tests): the order send of "Enviar" and
// the vehicle load of the vehicles' "Enviar". The window opens the Qt
// monitoring window instead (src/wiring/qt/).
#include <cstdint>
#include <functional>

#include "console/console.h"
#include "dispatch/carga_inicial.h"
#include "monitoring/state.h"

namespace net {
class HttpClient;
}
namespace ui {
class LocalClock;
}

namespace wiring {

struct MonitoramentoSemJanela {
    net::HttpClient* http = nullptr;       // libcurl when null
    const ui::LocalClock* clock = nullptr; // the workstation's clock when null
    // Each log entry as it is written. Empty: "[cor] texto" lines on
    // standard output, as the command line prints the window's log.
    std::function<void(const monitoring::EntradaLog&)> aoExibirLog;
};

// "[cor] texto" on standard output, flushed.
void logNoTerminal(const monitoring::EntradaLog& entrada);

// "Envia Pedidos" for (company, order) on the console's session; true when
// the send failed.
std::function<bool(std::int64_t empresa, std::int64_t pedido)>
enviarPedidoSemJanela(console::Console& console, MonitoramentoSemJanela opcoes = {});

// The vehicle load: one monitoring session for the click, one "Envia Carga"
// per vehicle.
dispatch::AbrirCargaVeiculosMonitoramento cargaVeiculosSemJanela(MonitoramentoSemJanela opcoes = {});

} // namespace wiring
