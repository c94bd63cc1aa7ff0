#pragma once
// The one place where a console's buttons are joined to the flows of the
// other subsystems: FluxosDoConsole implements the console's
// console::FluxosConsole. The window, the command line and the tests all
// call ligarFluxos with the process's outside things (Ambiente); what only a
// window has (its dialogs over the console, the initial-load page's grids)
// comes in as pieces, and what is left out gets the headless default.
#include <cstdint>
#include <functional>
#include <memory>

#include "console/console.h"
#include "dispatch/carga_inicial.h"
#include "dispatch/gerar_flow.h"
#include "registry/batch_check.h"
#include "wiring/ambiente.h"

namespace returns {
class ReturnImport;
}

namespace wiring {

// Runs the registry check before a dispatch from "Pendentes" and gives what
// it did.
using VerificarCadastro = std::function<registry::BatchSummary(const registry::ContextoVerificacao&)>;

struct PecasConsole {
    // "&Gerar": the registry check. Empty: the check lists its rows on
    // standard output (registry::TextResultWindow).
    VerificarCadastro verificarCadastro;
    // "&Processar Retorno": the import window listing a refused file's
    // inconsistencies, and the focus on the company box. Empty: nothing shown.
    std::function<void(const returns::ReturnImport&)> mostrarInconsistencias;
    std::function<void()> focarEmpresa;
    // "&Processar Retorno" of layout 4: the monitoring window in console
    // mode runs the router fetch and shows its log; true when the fetch
    // failed. Empty: the fetch runs without a window.
    std::function<bool(std::int64_t empresa)> abrirRetornoRavex;
    // "Carga Inicial": the object the window's page binds its grids to.
    // Empty: one of the console's own, kept alive by its flows.
    std::shared_ptr<dispatch::CargaInicial> cargaInicial;
    // Trip monitoring, layout 4: the vehicles' "Enviar" and the orders'
    // "Enviar" (the monitoring window in console mode sends the given order
    // and shows its log; true when the send failed). Empty: the button says
    // the send is not available. Without a window: monitoramento_console.h.
    dispatch::AbrirCargaVeiculosMonitoramento abrirCargaMonitoramento;
    std::function<bool(std::int64_t empresa, std::int64_t pedido)> enviarPedidoMonitoramento;
};

// The console's flows: "&Gerar", "&Processar Retorno" and the "Carga
// Inicial" lists and buttons.
class FluxosDoConsole : public console::FluxosConsole {
public:
    FluxosDoConsole(console::Console& console, const Ambiente& ambiente, PecasConsole pecas);

    void gerar() override;
    void processarRetorno() override;
    void atualizarCargaClientes() override;
    void entrarEmProdutos() override;
    void entrarEmVeiculos() override;
    void cargaProdutos() override;
    void cargaVeiculos() override;
    void cargaClientes() override;

private:
    console::Console& console_;
    const Ambiente ambiente_; // its references outlive the console
    PecasConsole pecas_;
    VerificarCadastro verificar_;
    std::shared_ptr<dispatch::CargaInicial> carga_;
};

// Joins the console's buttons to their flows. The HTTP client and clock of
// `ambiente` outlive the console.
void ligarFluxos(console::Console& console, const Ambiente& ambiente, PecasConsole pecas = {});

// "&Gerar" as the joined button runs it, for callers that want its result
// (the command line): the list's gate (below), the registry check, then
// dispatch::B_GerarClick on the console's active page. `deps` gives the
// clocks; its check is replaced.
dispatch::ResultadoGerar gerar(console::Console& console, const Ambiente& ambiente, const VerificarCadastro& verificar,
                               dispatch::DependenciasGerar deps = {});

// The gate every "&Gerar" / "Enviar" passes before the flow: the list acted
// on must be the one opened for the selected company and the period in the
// fields, its ticked rows that company's orders; Ravex's "Enviar" sends the
// current row of "Pendentes" only, after a question naming it. Refusals show
// their message; false then (or when the user answers No).
bool conferirAntesDeGerar(console::Console& console);

inline constexpr const char* kListaDeOutraEmpresa =
    "OPERAÇÃO NÃO PERMITIDA! A lista mostrada foi aberta para outra empresa ou outro período. Clique em "
    "\"Localizar\" para listar os pedidos da empresa e do período escolhidos.";
inline constexpr const char* kEnviarSoPendentes =
    "OPERAÇÃO NÃO PERMITIDA! O envio ao monitoramento de viagens parte da aba \"Pendentes\": abra-a e escolha o "
    "pedido a enviar.";
// "%1": the order number.
inline constexpr const char* kConfirmaEnvioPedido = "Confirma o envio do pedido %1 ao monitoramento de viagens?";

} // namespace wiring
