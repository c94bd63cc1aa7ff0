/*
 * Runs the monitoring window's actions without a window. SessaoMonitoramento prepares a
 * Monitoramento for one company, and both factories return closures that create such a session
 * when called: the order send uses one per order, the vehicle load keeps one for all the vehicles
 * of a click. Success is read from the window state's vErro after each send.
 */
#include "wiring/monitoramento_console.h"

#include <cstdio>
#include <memory>

#include "monitoring/monitoramento.h"
#include "net/http_client.h"
#include "wiring/ambiente.h"
#include "ui/clock.h"

namespace wiring {
namespace {

// What a session of the window without a window holds: the window's state
// over the given HTTP client and clock, else the process's own.
class SessaoMonitoramento {
public:
    // Each service falls back separately. When the options supply both the client and the clock,
    // the process's own are not touched here.
    SessaoMonitoramento(db::Session& session, ui::Dialogs& dialogs, ui::Progress& progress,
                        const MonitoramentoSemJanela& o, std::int64_t empresa)
        : janela_(monitoring::Servicos{session, o.http ? *o.http : ambienteDoSistema().http, dialogs,
                                       o.clock ? *o.clock : ambienteDoSistema().relogio, &progress}) {
        // The log handler is set first, so that entries written while the window enters console
        // mode and opens for the company reach it.
        janela_.aoExibirLog = o.aoExibirLog ? o.aoExibirLog : logNoTerminal;
        janela_.modoConsole();
        janela_.formShow(empresa);
    }
    monitoring::Monitoramento& janela() { return janela_; }

private:
    monitoring::Monitoramento janela_;
};

class CargaVeiculos : public dispatch::CargaVeiculosMonitoramento {
public:
    CargaVeiculos(const dispatch::ContextoCarga& c, const MonitoramentoSemJanela& o, std::int64_t empresa)
        : sessao_(c.session, c.dialogs, c.progress, o, empresa) {}
    void enviarCarga(const db::DataSet& veiculos) override {
        auto& m = sessao_.janela();
        m.btnEnviaCargaClick(veiculos);
        // A failure sticks: if the second of three vehicles fails and the third succeeds, falhou
        // still answers true.
        falhou_ = falhou_ || m.estado().vErro;
    }
    void mostrar() override {}
    bool falhou() const override { return falhou_; }

private:
    SessaoMonitoramento sessao_;
    bool falhou_ = false;
};

} // namespace

void logNoTerminal(const monitoring::EntradaLog& e) {
    std::printf("[%s] %s\n", monitoring::nomeCor(e.cor), e.texto.c_str());
    // Flushed per entry so that progress shows at once even when stdout is buffered, as in a pipe.
    std::fflush(stdout);
}

std::function<bool(std::int64_t, std::int64_t)> enviarPedidoSemJanela(console::Console& console,
                                                                      MonitoramentoSemJanela opcoes) {
    // The options are copied, but the client and clock they point to, like the console, must
    // outlive the returned function.
    return [&console, opcoes](std::int64_t empresa, std::int64_t pedido) {
        SessaoMonitoramento sessao(console.session(), console.dialogs(), console.progress(), opcoes, empresa);
        auto& m = sessao.janela();
        // The log names the order it is about.
        m.exibirLog("Enviando o pedido " + std::to_string(pedido) + "...", monitoring::Cor::Preto);
        m.btnEnviaPedidosClick(pedido);
        return m.estado().vErro;
    };
}

dispatch::AbrirCargaVeiculosMonitoramento cargaVeiculosSemJanela(MonitoramentoSemJanela opcoes) {
    return [opcoes](const dispatch::ContextoCarga& contexto, std::int64_t empresa) {
        // The caller owns the load, and the session inside it ends with it.
        return std::make_unique<CargaVeiculos>(contexto, opcoes, empresa);
    };
}

} // namespace wiring
