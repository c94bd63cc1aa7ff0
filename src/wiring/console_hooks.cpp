#include "wiring/console_hooks.h"

#include <cstdio>

#include "console/routed/routed_install.h"
#include "registry/text_result_window.h"
#include "returns/return_flow.h"
#include "wiring/contexts.h"

namespace wiring {
namespace {

registry::BatchSummary verificarNoTerminal(const registry::ContextoVerificacao& contexto) {
    registry::TextResultWindow janela(stdout);
    return registry::verificarClientesSelecionados(contexto, janela);
}

void instalarRetorno(console::Console& console, const PecasConsole& pecas) {
    console.hooks.processarRetorno = [&console, mostrar = pecas.mostrarInconsistencias, focar = pecas.focarEmpresa,
                                      ravex = pecas.abrirRetornoRavex] {
        returns::ReturnFlowUi ui;
        ui.showInconsistencies = mostrar;
        ui.focusCompany = focar;
        ui.runRavexWindow = ravex;
        ui.search = [&console] { console.localizar(); };
        ui.refreshRoutedLoads = [&console] {
            if (console.hooks.atualizarRoteirizados) console.hooks.atualizarRoteirizados();
        };
        returns::B_ProcessarRetornoClick(contextoRetorno(console), ui);
    };
}

void instalarCargaInicial(console::Console& console, std::shared_ptr<dispatch::CargaInicial> carga) {
    auto& h = console.hooks;
    h.abrirProdutos = [carga] { carga->abrirProdutos(); };
    h.abrirVeiculos = [carga] { carga->abrirVeiculos(); };
    h.produtosAbertos = [carga] { return carga->produtos.isOpen; };
    h.veiculosAbertos = [carga] { return carga->veiculos.isOpen; };
    h.atualizarCargaClientes = [carga] { carga->atualizarCargaClientes(); };
    h.cargaProdutos = [carga] { carga->btnCargaProdutosClick(); };
    h.cargaVeiculos = [carga] { carga->btnCargaVeiculosClick(); };
    h.cargaClientes = [carga] { carga->SpeedButton2Click(); };
}

} // namespace

dispatch::ResultadoGerar gerar(console::Console& console, const VerificarCadastro& verificar,
                               dispatch::DependenciasGerar deps) {
    deps.verificarCadastro = [&console, verificar](const dispatch::ContextoGerar&) {
        verificar(contextoVerificacao(console));
    };
    return dispatch::B_GerarClick(contextoGerar(console), deps);
}

void instalarHooks(console::Console& console, PecasConsole pecas) {
    routed::install(console);

    VerificarCadastro verificar = pecas.verificarCadastro ? pecas.verificarCadastro : verificarNoTerminal;
    auto enviarPedido = pecas.enviarPedidoMonitoramento;
    console.hooks.gerar = [&console, verificar, enviarPedido] {
        dispatch::DependenciasGerar deps;
        deps.enviarPedidoMonitoramento = enviarPedido;
        gerar(console, verificar, deps);
    };

    instalarRetorno(console, pecas);

    auto carga = pecas.cargaInicial ? pecas.cargaInicial
                                    : std::make_shared<dispatch::CargaInicial>(contextoCarga(console));
    if (pecas.abrirCargaMonitoramento) carga->abrirCargaMonitoramento = pecas.abrirCargaMonitoramento;
    instalarCargaInicial(console, std::move(carga));
}

} // namespace wiring
