// roteirizacao processar-retorno: "&Processar Retorno" for the company's
// planner layout, with the file given on the command line (PathFind,
// Roadnet) or, without --arquivo, with the routes the Visilog service holds
// for the period --de … --ate … (the console's default period when left
// out). The orders the import could not place are printed as the import
// window lists them. A Ravex company (layout 4) fetches its routes through
// the monitoring integration; its log is printed as it is written.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "args.h"
#include "commands.h"
#include "opcoes.h"
#include "database/session.h"
#include "database/shared_routines.h"
#include "returns/return_flow.h"
#include "returns/return_import.h"
#include "settings/company_settings.h"
#include "ui/terminal_dialogs.h"
#include "wiring/ambiente.h"

namespace cli {
namespace {

// The import's messages break lines with a carriage return, as the window's
// dialogs do; a terminal needs a line feed instead.
class LineBreakingDialogs : public ui::Dialogs {
public:
    explicit LineBreakingDialogs(ui::Dialogs& inner) : inner_(inner) {}
    void information(const std::string& t) override { inner_.information(fix(t)); }
    void warning(const std::string& t) override { inner_.warning(fix(t)); }
    void error(const std::string& t) override { inner_.error(fix(t)); }
    bool confirm(const std::string& t) override { return inner_.confirm(fix(t)); }
    std::optional<std::string> openFile(const ui::FileDialogSpec& s) override { return inner_.openFile(s); }
    std::optional<std::string> saveFile(const ui::FileDialogSpec& s) override { return inner_.saveFile(s); }

private:
    static std::string fix(std::string t) {
        for (auto& c : t)
            if (c == '\r') c = '\n';
        return t;
    }
    ui::Dialogs& inner_;
};

void printInconsistencies(const returns::ReturnFlowOutcome& outcome) {
    const auto& g = outcome.inconsistencias;
    std::cout << outcome.caption << "\n";
    std::cout << "Pedido\tPlaca\tMensagem\n";
    for (std::size_t r = 0; r < g.size(); ++r)
        std::cout << g.at(r, "SEQUENCIAL_PEDIDO").asString() << "\t" << g.at(r, "PLACA").asString() << "\t"
                  << g.at(r, "DESCRICAO_INCONSISTENCIA").asString() << "\n";
    std::cout.flush();
}

// The console's period field as displayed: a date given as DD/MM/AAAA, or
// the field's default.
std::string periodo(const Args& args, const char* option, const db::DateTime& padrao) {
    const auto text = args.option(option);
    return text ? dataOpcao(option, *text).toBrazilianDate() : padrao.toBrazilianDate();
}

} // namespace

int cmdProcessarRetorno(const Words& words) {
    Args args(words, {"sim"}, {"banco", "empresa", "arquivo", "de", "ate"});
    const long long empresa = args.requiredInt("empresa");
    const std::optional<std::string> arquivo = args.option("arquivo");

    auto session = openBanco(args);
    auto terminal = ui::TerminalDialogs::standard(args.flag("sim"));
    if (arquivo) terminal.presetFile(*arquivo);
    LineBreakingDialogs dialogs(terminal);
    ui::NullProgress progress;

    const settings::CompanySettings parametros = settings::readCompanySettings(*session, empresa);
    if (!parametros.rowFound) {
        dialogs.error("A empresa " + std::to_string(empresa) + " não tem parâmetros de roteirização.");
        return 1;
    }
    if (!parametros.temImportacaoRetorno()) {
        dialogs.error("O layout de exportação da empresa " + std::to_string(empresa) +
                      " não tem importação de retorno.");
        return 1;
    }

    using settings::PlannerLayout;
    const bool visilog = parametros.layout == PlannerLayout::Visilog;
    const bool ravex = parametros.layout == PlannerLayout::Ravex;
    if (ravex && arquivo) throw UsageError("não informe --arquivo: as rotas da empresa vêm do roteirizador Ravex");
    if ((parametros.layout == PlannerLayout::PathFind || parametros.layout == PlannerLayout::Roadnet) && !arquivo)
        throw UsageError("--arquivo ARQUIVO é obrigatória: o roteirizador da empresa devolve as rotas em um arquivo");
    if (visilog && arquivo)
        throw UsageError("não informe --arquivo: as rotas da empresa vêm do serviço Visilog");
    if (!visilog && (args.option("de") || args.option("ate")))
        throw UsageError("--de e --ate valem somente para empresa cujas rotas vêm do serviço Visilog");

    const wiring::Ambiente& ambiente = wiring::ambienteDoSistema();
    returns::ReturnFlowContext context{*session, dialogs, progress, empresa, parametros, ambiente.http,
                                       ambiente.relogio};
    if (visilog) {
        // The console opens with the last 30 days up to the server's today.
        const db::DateTime hoje = db::DataHoraServidor(*session).startOfDay();
        context.dataInicial = periodo(args, "de", hoje.addDays(-30));
        context.dataFinal = periodo(args, "ate", hoje);
    }
    returns::ReturnFlowUi ui;
    ui.ravexLogEntry = [](const monitoring::EntradaLog& e) {
        std::printf("[%s] %s\n", monitoring::nomeCor(e.cor), e.texto.c_str());
        std::fflush(stdout);
    };
    const auto outcome = returns::B_ProcessarRetornoClick(context, ui);
    if (outcome.ravexRan) return outcome.ravexFailed ? 1 : 0;
    if (outcome.readerRan && outcome.result == returns::kImportRefused) printInconsistencies(outcome);
    return outcome.readerRan && outcome.result > 0 ? 0 : 1;
}

} // namespace cli
