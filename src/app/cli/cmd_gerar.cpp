// roteirizacao gerar: ticks orders in the pending (or sent) list of a period
// and runs "&Gerar" as the console does, registry check included.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "args.h"
#include "console_terminal.h"
#include "commands.h"
#include "opcoes.h"
#include "console/console.h"
#include "database/connection.h"
#include "database/session.h"
#include "dispatch/gerar_flow.h"
#include "registry/batch_check.h"
#include "registry/text_result_window.h"
#include "ui/terminal_dialogs.h"
#include "wiring/fluxos_console.h"

namespace cli {
namespace {

db::DateTime data(const std::string& option, const std::string& text) { return dataOpcao(option, text); }
std::vector<long long> numeros(const std::string& text) { return numerosOpcao("pedidos", text, "números de pedido"); }

} // namespace

int cmdGerar(const Words& words) {
    Args args(words, {"todos", "enviados", "sim"}, {"banco", "empresa", "de", "ate", "pedidos"});
    long long empresa = args.requiredInt("empresa");
    db::DateTime de = data("de", args.required("de"));
    db::DateTime ate = data("ate", args.required("ate"));
    auto pedidos = args.option("pedidos");
    bool todos = args.flag("todos");
    if (pedidos.has_value() == todos) throw UsageError("informe --pedidos 12,15 ou --todos (uma das duas)");
    std::vector<long long> escolhidos;
    if (pedidos) escolhidos = numeros(*pedidos);

    auto dialogs = ui::TerminalDialogs::standard(args.flag("sim"));
    ProgressoTerminal progress;
    ConsoleDoTerminal terminal(args, empresa, dialogs, progress);
    console::Console& console = terminal.console();
    // The console's "Enviar" of layout 4 sends its one current order to the
    // monitoring service, not the ticked ones: that is `monitoramento --pedido`.
    if (console.layout() == settings::PlannerLayout::Ravex) {
        dialogs.error("OPERAÇÃO NÃO PERMITIDA! No layout Ravex 2.0 (4) cada pedido vai ao monitoramento de viagens: "
                      "roteirizacao monitoramento --empresa " +
                      std::to_string(empresa) + " --pedido P --acao envia-pedido");
        return 1;
    }
    console.dataInicial = de;
    console.dataFinal = ate;
    const bool enviados = args.flag("enviados");
    console.orderPage = enviados ? console::OrderPage::Enviados : console::OrderPage::Pendentes;
    console.reabrir(console.orderPage);

    console::OrderList& lista = console.lista(console.orderPage);
    if (todos) {
        lista.selectAll();
    } else {
        std::set<long long> faltando(escolhidos.begin(), escolhidos.end());
        for (std::size_t r = 0; r < lista.data.size(); ++r) {
            long long seq = lista.data.at(r, "SEQUENCIAL_PEDIDO").asInt();
            if (faltando.erase(seq) > 0) lista.setTicked(r, true);
        }
        if (!faltando.empty()) {
            std::string nums;
            for (long long n : faltando) nums += (nums.empty() ? "" : ", ") + std::to_string(n);
            dialogs.error("Pedido(s) " + nums + " fora da lista de " + (enviados ? "enviados" : "pendentes") +
                          " da empresa " + std::to_string(empresa) + " no período.");
            return 1;
        }
    }

    // The registry check as the console runs it; its window's rows go to stdout.
    registry::TextResultWindow janela(stdout);
    registry::BatchSummary verificacao;
    auto resultado = wiring::gerar(console, wiring::ambienteDoSistema(), [&janela, &verificacao](const registry::ContextoVerificacao& c) {
        verificacao = registry::verificarClientesSelecionados(c, janela);
        return verificacao;
    });
    std::fflush(stdout);
    // A script asked for these orders: one the check held back is a refusal
    // it must see, also when the others were sent.
    std::string retidos;
    for (const auto& linha : verificacao.rows)
        if (linha.situacao == registry::kBloqueado)
            retidos += (retidos.empty() ? "" : ", ") + std::to_string(linha.pedido);
    if (!retidos.empty()) {
        dialogs.warning("Pedido(s) " + retidos +
                        " retido(s): cliente inativo na consulta ao cadastro da SEFAZ; não enviado(s) ao "
                        "roteirizador.");
        return 1;
    }
    return resultado == dispatch::ResultadoGerar::Concluido ? 0 : 1;
}

} // namespace cli
