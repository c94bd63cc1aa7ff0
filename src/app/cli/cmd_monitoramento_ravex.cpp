// The layout-4 actions of `roteirizacao monitoramento`. They pass the gates
// of the console that offers them: the company's planner layout is Ravex,
// the order is one its pending list shows, the vehicles are on its active
// vehicle list, and the vehicles' question is asked (--sim answers it).
// The window's log goes to standard output, one entry a line, prefixed by
// its colour; the exit status is 1 when an action failed.
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "database/connection.h"
#include "database/session.h"
#include "dispatch/carga_inicial.h"
#include "console_terminal.h"
#include "monitoramento_ravex.h"
#include "monitoring/ravex_pedido_sql.h"
#include "opcoes.h"
#include "settings/company_settings.h"
#include "ui/terminal_dialogs.h"
#include "wiring/fluxos_console.h"
#include "wiring/contexts.h"
#include "wiring/monitoramento_console.h"

namespace cli {
namespace {

std::string semLayoutRavex(long long empresa) {
    return "OPERAÇÃO NÃO PERMITIDA! A empresa " + std::to_string(empresa) +
           " não usa o layout de exportação Ravex 2.0 (4): o envio ao monitoramento de viagens não se aplica.";
}

} // namespace

int monitoramentoEnviaPedido(const Args& args, long long empresa, long long pedido) {
    auto dialogs = ui::TerminalDialogs::standard(args.flag("sim"));
    ProgressoTerminal progress;
    ConsoleDoTerminal terminal(args, empresa, dialogs, progress);
    console::Console& console = terminal.console();
    if (console.layout() != settings::PlannerLayout::Ravex) {
        dialogs.error(semLayoutRavex(empresa));
        return 1;
    }
    if (!monitoring::sql::pedidoPendente(terminal.session(), empresa, pedido)) {
        dialogs.error("Pedido " + std::to_string(pedido) + " fora da lista de pendentes da empresa " +
                      std::to_string(empresa) + ".");
        return 1;
    }
    // The console's "Enviar" sends without a question; so does this.
    return wiring::enviarPedidoSemJanela(console)(empresa, pedido) ? 1 : 0;
}

int monitoramentoEnviaCarga(const Args& args, long long empresa, const std::string& lista) {
    const std::vector<long long> codigos = numerosOpcao("veiculos", lista, "códigos de veículo");
    auto dialogs = ui::TerminalDialogs::standard(args.flag("sim"));
    ProgressoTerminal progress;
    ConsoleDoTerminal terminal(args, empresa, dialogs, progress);
    console::Console& console = terminal.console();
    if (console.layout() != settings::PlannerLayout::Ravex) {
        dialogs.error(semLayoutRavex(empresa));
        return 1;
    }
    dispatch::CargaInicial carga(wiring::contextoCarga(console));
    carga.abrirVeiculos();
    db::DataSet& veiculos = carga.veiculos.data;
    std::string faltando;
    for (long long c : std::set<long long>(codigos.begin(), codigos.end()))
        if (!veiculos.locate("CODIGO", db::Value(c))) faltando += (faltando.empty() ? "" : ", ") + std::to_string(c);
    if (!faltando.empty()) {
        dialogs.error("Veículo(s) " + faltando + " fora da lista de veículos ativos.");
        return 1;
    }
    if (!dialogs.confirm(dispatch::kPerguntaVeiculos)) return 1;

    // One "Envia Carga" per vehicle, in the order given, the list positioned
    // on each as the console's walk does.
    auto janela = wiring::cargaVeiculosSemJanela()(carga.contexto(), empresa);
    for (long long c : codigos) {
        veiculos.locate("CODIGO", db::Value(c));
        janela->enviarCarga(veiculos);
    }
    janela->mostrar();
    return janela->falhou() ? 1 : 0;
}

} // namespace cli
