/*
 * Gives the console two monitoring actions, each run in a monitoring window that opens for the
 * company, stays visible while it works and then turns modal so its log can be read. The order
 * action runs from start to end inside its callback and returns the window's error flag. The
 * vehicle action returns an object instead, and its caller sends the loads, shows the window and
 * asks whether it failed. Both callbacks copy the environment but keep a plain pointer to the
 * console, so the console must outlive them.
 */
#include "wiring/qt/monitoramento_hooks.h"

#include <QPushButton>

#include <memory>

#include "console/qt/console_window.h"
#include "monitoring/qt/integracao_monitoramento_viagens.h"
#include "ui/clock.h"

namespace console::qt {
namespace {

using Janela = monitoring::qt::TF_IntegracaoMonitoramentoViagens;

// The window of one click, owned by the console: created for the company,
// panels hidden, shown while its actions run.
class JanelaConsole {
public:
    JanelaConsole(TF_IntegracaoPedidosRoteirizacao& console, const wiring::Ambiente& ambiente, std::int64_t empresa)
        : janela_(std::make_unique<Janela>(console.console().session(), ambiente.http, ambiente.relogio, &console)) {
        janela_->abrirPara(empresa);
        janela_->modoConsole();
        janela_->show();
    }
    Janela& janela() { return *janela_; }
    // Hides it, then shows it modally so the user reads the log and closes it.
    void mostrar() {
        // Qt ignores a change of modality on a visible window, so it is hidden before exec() makes
        // it modal.
        janela_->hide();
        janela_->exec();
    }

private:
    std::unique_ptr<Janela> janela_;
};

class CargaVeiculosNaJanela : public dispatch::CargaVeiculosMonitoramento {
public:
    CargaVeiculosNaJanela(TF_IntegracaoPedidosRoteirizacao& console, const wiring::Ambiente& ambiente,
                          std::int64_t empresa)
        : janela_(console, ambiente, empresa) {}
    void enviarCarga(const db::DataSet& veiculos) override {
        auto& m = janela_.janela().monitoramento();
        janela_.janela().enviarCarga(veiculos);
        // Once true the flag stays true, so a later load that succeeds cannot hide an earlier
        // failure.
        falhou_ = falhou_ || m.estado().vErro;
    }
    void mostrar() override { janela_.mostrar(); }
    bool falhou() const override { return falhou_; }

private:
    JanelaConsole janela_;
    bool falhou_ = false;
};

} // namespace

void pecasMonitoramento(TF_IntegracaoPedidosRoteirizacao& window, const wiring::Ambiente& ambiente,
                        wiring::PecasConsole& pecas) {
    auto* w = &window;
    pecas.enviarPedidoMonitoramento = [w, ambiente](std::int64_t empresa, std::int64_t pedido) {
        JanelaConsole janela(*w, ambiente, empresa);
        auto& m = janela.janela().monitoramento();
        m.exibirLog("Enviando o pedido " + std::to_string(pedido) + "...", monitoring::Cor::Preto);
        janela.janela().enviarPedido(pedido);
        janela.mostrar();
        return m.estado().vErro;
    };
    pecas.abrirCargaMonitoramento = [w, ambiente](const dispatch::ContextoCarga&, std::int64_t empresa) {
        return std::make_unique<CargaVeiculosNaJanela>(*w, ambiente, empresa);
    };
}

} // namespace console::qt
