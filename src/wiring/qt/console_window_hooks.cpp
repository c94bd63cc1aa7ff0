// The window's side of the wiring: the routed-loads page, the initial-load
// pages and the window's own pieces of the console's flows (the registry
// check window, the return import window, the company box's focus). The
// flows themselves are joined by wiring::ligarFluxos, as everywhere.
#include <QComboBox>
#include <QLayout>

#include "console/qt/console_window.h"
#include "console/qt/routed_page.h"
#include "dispatch/qt/carga_inicial_page.h"
#include "monitoring/qt/integracao_monitoramento_viagens.h"
#include "registry/qt/verificar_clientes.h"
#include "returns/qt/import_window.h"
#include "returns/return_import.h"
#include "wiring/fluxos_console.h"
#include "wiring/contexts.h"
#include "wiring/qt/monitoramento_hooks.h"

namespace console::qt {

void installExtensions(TF_IntegracaoPedidosRoteirizacao& window, const wiring::Ambiente* escolhido) {
    // Its client and clock outlive the window: the process's own, or the
    // caller's.
    const wiring::Ambiente ambiente = escolhido ? *escolhido : wiring::ambienteDoSistema();
    auto* w = &window;
    wiring::PecasConsole pecas;
    pecas.verificarCadastro = [w](const registry::ContextoVerificacao& c) {
        return registry::verificarClientesSelecionadosNaTela(c, w);
    };
    pecas.mostrarInconsistencias = [w](const returns::ReturnImport& import) {
        returns::qt::showImportWindow(import.caption(), import.inconsistencias(), w->dialogs(), w);
    };
    pecas.focarEmpresa = [w] {
        auto* combo = w->findChild<QComboBox*>("cmbEmpresa");
        if (combo && combo->isEnabled() && combo->isVisible()) combo->setFocus();
    };
    // Layout 4: the monitoring window in console mode, shown while the
    // fetch runs and then modally, so the user reads its log.
    pecas.abrirRetornoRavex = [w, ambiente](std::int64_t empresa) {
        monitoring::qt::TF_IntegracaoMonitoramentoViagens janela(w->console().session(), ambiente.http,
                                                                 ambiente.relogio, w);
        auto& m = janela.monitoramento();
        janela.abrirPara(empresa);
        janela.modoConsole();
        janela.show();
        m.btnProcessaRetornoClick();
        janela.hide();
        janela.exec();
        return m.estado().vErro;
    };
    pecasMonitoramento(window, ambiente, pecas);
    pecas.cargaInicial = std::make_shared<dispatch::CargaInicial>(wiring::contextoCarga(window.console()));
    wiring::ligarFluxos(window.console(), ambiente, pecas);

    // The pages bind to what the hooks run; the routed page replaces the
    // console's own routed list with the one it shows.
    auto* roteirizados = window.paginaRoteirizados();
    roteirizados->layout()->addWidget(new routed::qt::RoutedPage(window.console(), roteirizados));
    dispatch::qt::installCargaInicialPages(window, pecas.cargaInicial);
}

} // namespace console::qt
