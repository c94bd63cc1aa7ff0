/*
 * Implements the console's flows as one object that the console owns through ligarFluxos. The
 * object keeps the pieces, the chosen registry check and a single CargaInicial for its whole life,
 * while the dispatch and return contexts are rebuilt at each click. Dispatch runs from the member
 * gerar to the free function, which applies the gate, plugs in the check and calls B_GerarClick.
 * The console is held by reference and must not move once joined.
 */
#include "wiring/fluxos_console.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "registry/text_result_window.h"
#include "returns/return_flow.h"
#include "wiring/contexts.h"

namespace wiring {
namespace {

// Default registry check for callers without a window; its result window is local to the call and
// prints to stdout.
registry::BatchSummary verificarNoTerminal(const registry::ContextoVerificacao& contexto) {
    registry::TextResultWindow janela(stdout);
    return registry::verificarClientesSelecionados(contexto, janela);
}

// Its constant false lets the gate refuse in one return statement, with the message shown and the
// progress hidden.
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
        auto codigo = lista.data.at(row, "CODIGO_EMPRESA").tryInt();
        // One foreign row is enough to refuse: for company 3, ticked codes 3, 3, 5 give true. A
        // code that is not a number is skipped.
        if (codigo && *codigo != empresa) return true;
    }
    return false;
}

// For "pedido %1 ao" and "42", the mark is at 7: the first 7 characters, "42", then the text from
// 9 on. Later marks stay as they are.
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
        // An open list without a current row passes unasked, because the question needs that row's
        // order number.
        if (pedidos.data.empty() || pedidos.data.eof()) return true;
        const std::string numero = pedidos.data.field("SEQUENCIAL_PEDIDO").asString();
        return console.dialogs().confirm(substituir(kConfirmaEnvioPedido, numero));
    }
    if (console.orderPage != OrderPage::Pendentes && console.orderPage != OrderPage::Enviados) return true;
    const auto& lista = console.lista(console.orderPage);
    // A list that was never opened passes; an open one must be current and hold no ticked row of
    // another company.
    if (lista.isOpen && (!console.listaAtual(console.orderPage) || temPedidoDeOutraEmpresa(lista, empresa)))
        return recusar(console, kListaDeOutraEmpresa);
    return true;
}

dispatch::ResultadoGerar gerar(console::Console& console, const Ambiente& ambiente, const VerificarCadastro& verificar,
                               dispatch::DependenciasGerar deps) {
    if (!conferirAntesDeGerar(console)) return dispatch::ResultadoGerar::Recusado;
    // Replaces whatever check `deps` carried, and builds the verification context only when the
    // flow asks for the check.
    deps.verificarCadastro = [&console, &ambiente, verificar](const dispatch::ContextoGerar&) {
        verificar(contextoVerificacao(console, ambiente));
    };
    return dispatch::B_GerarClick(contextoGerar(console), deps);
}

// The parameter is moved from first, so the later initializers read the member pecas_. This relies
// on pecas_ being declared before verificar_ and carga_. Copying `ambiente` copies just its
// references, so the struct passed in may be a temporary, but not the client and clock behind it.
FluxosDoConsole::FluxosDoConsole(console::Console& console, const Ambiente& ambiente, PecasConsole pecas)
    : console_(console), ambiente_(ambiente), pecas_(std::move(pecas)),
      verificar_(pecas_.verificarCadastro ? pecas_.verificarCadastro : verificarNoTerminal),
      carga_(pecas_.cargaInicial ? pecas_.cargaInicial
                                 : std::make_shared<dispatch::CargaInicial>(contextoCarga(console))) {
    if (pecas_.abrirCargaMonitoramento) carga_->abrirCargaMonitoramento = pecas_.abrirCargaMonitoramento;
}

void FluxosDoConsole::gerar() {
    dispatch::DependenciasGerar deps;
    deps.enviarPedidoMonitoramento = pecas_.enviarPedidoMonitoramento;
    // The qualification is required: inside the class, plain gerar finds the member, which takes
    // no arguments.
    wiring::gerar(console_, ambiente_, verificar_, deps);
}

void FluxosDoConsole::processarRetorno() {
    returns::ReturnFlowUi ui;
    ui.showInconsistencies = pecas_.mostrarInconsistencias;
    ui.focusCompany = pecas_.focarEmpresa;
    ui.runRavexWindow = pecas_.abrirRetornoRavex;
    ui.search = [this] { console_.localizar(); };
    ui.refreshRoutedLoads = [this] { console_.atualizarRoteirizados(); };
    returns::B_ProcessarRetornoClick(contextoRetorno(console_, ambiente_), ui);
}

void FluxosDoConsole::atualizarCargaClientes() { carga_->atualizarCargaClientes(); }

// Opens the list on the first visit only; coming back finds it as it was left, with no new query
// from here.
void FluxosDoConsole::entrarEmProdutos() {
    if (!carga_->produtos.isOpen) carga_->abrirProdutos();
}

void FluxosDoConsole::entrarEmVeiculos() {
    if (!carga_->veiculos.isOpen) carga_->abrirVeiculos();
}

void FluxosDoConsole::cargaProdutos() { carga_->btnCargaProdutosClick(); }
void FluxosDoConsole::cargaVeiculos() { carga_->btnCargaVeiculosClick(); }
void FluxosDoConsole::cargaClientes() { carga_->SpeedButton2Click(); }

void ligarFluxos(console::Console& console, const Ambiente& ambiente, PecasConsole pecas) {
    // The console takes ownership of an object that refers back to it, so the two share one
    // lifetime.
    console.ligarFluxos(std::make_unique<FluxosDoConsole>(console, ambiente, std::move(pecas)));
}

} // namespace wiring
