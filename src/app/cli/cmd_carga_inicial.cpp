// roteirizacao carga-inicial: the three "Gerar Carga" buttons of the
// console's "Carga Inicial" page. Ticks the chosen family-and-group rows or
// vehicles in their lists (or takes the customers' period) and runs the
// button as the page does, with the same questions, messages and files.
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "args.h"
#include "console_terminal.h"
#include "commands.h"
#include "console/console.h"
#include "database/connection.h"
#include "database/session.h"
#include "dispatch/carga_inicial.h"
#include "errors/abort.h"
#include "opcoes.h"
#include "ui/terminal_dialogs.h"
#include "wiring/fluxos_console.h"
#include "wiring/contexts.h"
#include "wiring/monitoramento_console.h"

namespace cli {
namespace {

using Par = std::pair<long long, long long>; // family, group

// Splits at the commas, then splits each part at its first colon. "1:10,2:20" is cut at position 4
// into "1:10" and "2:20" and gives the pairs (1, 10) and (2, 20), in the order typed. Any
// malformed part rejects the whole option.
std::vector<Par> paresFamiliaGrupo(const std::string& text) {
    const std::string erro =
        "--produtos deve ser uma lista de pares de códigos FAMILIA:GRUPO separados por vírgulas (por exemplo "
        "1:10,2:20), não '" +
        text + "'";
    std::vector<Par> out;
    std::size_t pos = 0;
    // The bound includes the position just past the end, so an empty text or a trailing comma
    // still yields one empty part, which is refused for lacking a colon.
    while (pos <= text.size()) {
        auto end = text.find(',', pos);
        std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        auto colon = part.find(':');
        if (colon == std::string::npos) throw UsageError(erro);
        std::vector<long long> familia, grupo;
        try {
            familia = numerosOpcao("produtos", part.substr(0, colon), "códigos");
            grupo = numerosOpcao("produtos", part.substr(colon + 1), "códigos");
        } catch (const UsageError&) {
            // Replaces the message about a single number with one that shows the expected form and
            // the whole text typed.
            throw UsageError(erro);
        }
        // Each side of the colon must hold exactly one number.
        if (familia.size() != 1 || grupo.size() != 1) throw UsageError(erro);
        out.emplace_back(familia[0], grupo[0]);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return out;
}

std::string juntar(const std::vector<std::string>& itens) {
    std::string s;
    for (const auto& i : itens) s += (s.empty() ? "" : ", ") + i;
    return s;
}

const char* nomePagina(console::CargaPage p) {
    switch (p) {
    case console::CargaPage::Produtos: return "produtos";
    case console::CargaPage::Veiculos: return "veículos";
    default: return "clientes";
    }
}

} // namespace

// Runs in three stages: the arguments are fully checked, the console and its parts are set up, and
// the chosen list is ticked before its button is run. Bad arguments raise UsageError; a page the
// layout lacks, a code not in the list or an aborted flow returns 1.
int cmdCargaInicial(const Words& words) {
    Args args(words, {"clientes", "sim"}, {"banco", "empresa", "produtos", "veiculos", "de", "ate"});
    const long long empresa = args.requiredInt("empresa");
    const auto produtos = args.option("produtos");
    const auto veiculos = args.option("veiculos");
    const bool clientes = args.flag("clientes");
    // Exactly one of the three loads must be chosen. An option counts as soon as it is given, even
    // with an empty value.
    if ((produtos ? 1 : 0) + (veiculos ? 1 : 0) + (clientes ? 1 : 0) != 1)
        throw UsageError("informe uma de --produtos FAMILIA:GRUPO,…, --veiculos 3,7 ou --clientes --de … --ate …");
    // Refused rather than ignored, so that nobody believes a period limited the products or
    // vehicles.
    if (!clientes && (args.option("de") || args.option("ate")))
        throw UsageError("--de e --ate acompanham somente --clientes");

    std::vector<Par> pares;
    std::vector<long long> codigosVeiculos;
    db::DateTime de, ate;
    console::CargaPage pagina = console::CargaPage::Clientes;
    if (produtos) {
        pares = paresFamiliaGrupo(*produtos);
        pagina = console::CargaPage::Produtos;
    } else if (veiculos) {
        codigosVeiculos = numerosOpcao("veiculos", *veiculos, "códigos de veículo");
        pagina = console::CargaPage::Veiculos;
    } else {
        // Both dates become mandatory only in this branch, since the other loads have no period.
        de = dataOpcao("de", args.required("de"));
        ate = dataOpcao("ate", args.required("ate"));
    }

    auto dialogs = ui::TerminalDialogs::standard(args.flag("sim"));
    ProgressoTerminal progress;
    ConsoleDoTerminal terminal(args, empresa, dialogs, progress);
    console::Console& console = terminal.console();
    // Shared because the console's parts hold the same object that is ticked and run below.
    auto carga = std::make_shared<dispatch::CargaInicial>(wiring::contextoCarga(console));
    wiring::PecasConsole pecas;
    pecas.cargaInicial = carga;
    // Layout 4: the vehicles go to the monitoring service, its log printed.
    pecas.abrirCargaMonitoramento = wiring::cargaVeiculosSemJanela();
    // Both parts are filled in before they are handed to the terminal.
    terminal.ligar(pecas);

    // The window shows the page only for the layouts that have it.
    if (!dispatch::paginaCargaDisponivel(console.layout(), pagina)) {
        // The layout belongs to the company, so this can be tested only once the console exists.
        // It comes before any list is opened.
        dialogs.error(std::string("OPERAÇÃO NÃO PERMITIDA! A carga inicial de ") + nomePagina(pagina) +
                      " não está disponível para o layout de exportação da empresa " + std::to_string(empresa) +
                      ".");
        return 1;
    }

    std::vector<std::string> faltando;
    if (produtos) {
        carga->abrirProdutos();
        auto& l = carga->produtos;
        // A set drops pairs typed twice. Each pair found in the list is erased as its row is
        // ticked, so what remains was not found. Asking for 1:10 and 2:20 when the list has only
        // 1:10 ticks that row and leaves 2:20 to be reported.
        std::set<Par> pedidos(pares.begin(), pares.end());
        for (std::size_t r = 0; r < l.data.size(); ++r) {
            Par p{l.data.at(r, "CODIGO_FAMILIA").asInt(), l.data.at(r, "CODIGO_GRUPO").asInt()};
            if (pedidos.erase(p) > 0) l.setTicked(r, true);
        }
        for (const auto& [f, g] : pedidos) faltando.push_back(std::to_string(f) + ":" + std::to_string(g));
        // One missing code stops the command before the button runs, so a load is never sent with
        // only part of what was asked.
        if (!faltando.empty()) {
            dialogs.error("Família:grupo " + juntar(faltando) + " fora da lista de grupos ativos.");
            return 1;
        }
    } else if (veiculos) {
        carga->abrirVeiculos();
        auto& l = carga->veiculos;
        std::set<long long> pedidos(codigosVeiculos.begin(), codigosVeiculos.end());
        // Same scheme as for the products: erase succeeds once per code, and the codes left over
        // are the unknown ones, reported in ascending order.
        for (std::size_t r = 0; r < l.data.size(); ++r)
            if (pedidos.erase(l.data.at(r, "CODIGO").asInt()) > 0) l.setTicked(r, true);
        for (long long c : pedidos) faltando.push_back(std::to_string(c));
        if (!faltando.empty()) {
            dialogs.error("Veículo(s) " + juntar(faltando) + " fora da lista de veículos ativos.");
            return 1;
        }
    } else {
        // Customers have no rows to tick; the period is set in the console's own date fields
        // before the button runs.
        console.dataInicialCarga = de;
        console.dataFinalCarga = ate;
    }

    dispatch::ResultadoCarga r;
    try {
        // The button of the chosen load runs on the rows or period prepared above, so exactly one
        // of the three is called.
        r = produtos   ? carga->btnCargaProdutosClick()
            : veiculos ? carga->btnCargaVeiculosClick()
                       : carga->SpeedButton2Click();
    } catch (const errors::SilentAbort&) {
        // A silent abort carries no message to print here; only the exit code shows that the load
        // did not finish.
        return 1;
    }
    // The count is read after the button has run and is printed even when the result is not a
    // completed load.
    if (clientes) std::printf("%zu cliente(s) no período.\n", carga->clientes.count());
    std::fflush(stdout);
    // Every result other than Concluido becomes exit code 1.
    return r == dispatch::ResultadoCarga::Concluido ? 0 : 1;
}

} // namespace cli
