/*
 * Fills a console's hooks with closures that run the dispatch, return and initial-load flows. Each
 * click builds its flow's context afresh from the console, except for the initial load, whose one
 * CargaInicial object serves all its hooks. A dispatch first passes the gate in
 * conferirAntesDeGerar, then enters B_GerarClick with the registry check plugged in. The closures
 * hold the console by reference, so it must stay at the same address for as long as they can be
 * called.
 */
#include "wiring/console_hooks.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console/routed/routed_install.h"
#include "registry/text_result_window.h"
#include "returns/return_flow.h"
#include "wiring/contexts.h"

namespace wiring {
namespace {

// The default check when the pieces bring none: the result window lives just for this call and
// writes to stdout.
registry::BatchSummary verificarNoTerminal(const registry::ContextoVerificacao& contexto) {
    registry::TextResultWindow janela(stdout);
    return registry::verificarClientesSelecionados(contexto, janela);
}

// The callbacks are copied into the closure, so `pecas` may go away after installation.
void instalarRetorno(console::Console& console, const PecasConsole& pecas) {
    console.hooks.processarRetorno = [&console, mostrar = pecas.mostrarInconsistencias, focar = pecas.focarEmpresa,
                                      ravex = pecas.abrirRetornoRavex] {
        returns::ReturnFlowUi ui;
        ui.showInconsistencies = mostrar;
        ui.focusCompany = focar;
        ui.runRavexWindow = ravex;
        ui.search = [&console] { console.localizar(); };
        ui.refreshRoutedLoads = [&console] {
            // The hook is looked up when the refresh runs, not at installation, and may be empty;
            // calling an empty std::function throws.
            if (console.hooks.atualizarRoteirizados) console.hooks.atualizarRoteirizados();
        };
        returns::B_ProcessarRetornoClick(contextoRetorno(console), ui);
    };
}

// Every closure shares ownership of `carga`, which keeps it alive as long as one of these hooks
// remains, even if the caller drops its own pointer.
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

// Gives back false so that a gate can show the message, hide the progress and refuse in a single
// return.
bool recusar(console::Console& console, const char* mensagem) {
    console.dialogs().error(mensagem);
    console.progress().setVisible(false);
    return false;
}

// Ticked rows of another company (a list is one company's, but its rows say
// so themselves where the list has the column).
bool temPedidoDeOutraEmpresa(const console::OrderList& lista, std::int64_t empresa) {
    if (!lista.isOpen || !lista.data.hasColumn("CODIGO_EMPRESA")) return false;
    for (auto row : lista.tickedRows()) {
        // A code that does not read as a number is passed over: with company 3 selected, a ticked
        // 5 refuses the list, an unreadable one does not.
        auto codigo = lista.data.at(row, "CODIGO_EMPRESA").tryInt();
        if (codigo && *codigo != empresa) return true;
    }
    return false;
}

// Replaces the first "%1" only: "pedido %1 ao" with "42" gives "pedido 42 ao". A text without the
// mark comes back unchanged.
std::string substituir(std::string_view texto, const std::string& valor) {
    const auto at = texto.find("%1");
    if (at == std::string_view::npos) return std::string(texto);
    return std::string(texto.substr(0, at)) + valor + std::string(texto.substr(at + 2));
}

} // namespace

bool conferirAntesDeGerar(console::Console& console) {
    using console::OrderPage;
    const std::int64_t empresa = console.empresa();
    if (console.layout() == settings::PlannerLayout::Ravex) {
        if (console.orderPage != OrderPage::Pendentes) return recusar(console, kEnviarSoPendentes);
        auto& pedidos = console.pedidos;
        // Never opened: the flow says there is no order to send.
        if (!pedidos.isOpen) return true;
        if (!console.listaAtual(OrderPage::Pendentes)) return recusar(console, kListaDeOutraEmpresa);
        // With no current row there is no number to ask about, so the decision is left to the
        // flow.
        if (pedidos.data.empty() || pedidos.data.eof()) return true;
        const std::string numero = pedidos.data.field("SEQUENCIAL_PEDIDO").asString();
        return console.dialogs().confirm(substituir(kConfirmaEnvioPedido, numero));
    }
    // Other pages are not checked here and go on to the flow.
    if (console.orderPage != OrderPage::Pendentes && console.orderPage != OrderPage::Enviados) return true;
    const auto& lista = console.lista(console.orderPage);
    if (lista.isOpen && (!console.listaAtual(console.orderPage) || temPedidoDeOutraEmpresa(lista, empresa)))
        return recusar(console, kListaDeOutraEmpresa);
    return true;
}

dispatch::ResultadoGerar gerar(console::Console& console, const VerificarCadastro& verificar,
                               dispatch::DependenciasGerar deps) {
    if (!conferirAntesDeGerar(console)) return dispatch::ResultadoGerar::Recusado;
    // Overwrites any check the caller put in `deps`. The context it receives is ignored, since the
    // registry check needs its own kind, built when the check runs.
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
    // Applied to a supplied object as well, replacing its opener; an empty piece leaves the
    // object's opener alone.
    if (pecas.abrirCargaMonitoramento) carga->abrirCargaMonitoramento = pecas.abrirCargaMonitoramento;
    instalarCargaInicial(console, std::move(carga));
}

} // namespace wiring
