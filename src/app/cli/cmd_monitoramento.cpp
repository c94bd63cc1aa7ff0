// roteirizacao monitoramento: a manifest-mode action of the monitoring
// window (Envia, Resolve, Cancela) on one manifest, or a console-mode action
// of layout 4 (monitoramento_ravex.h). The window's log goes to standard
// output, one entry a line, prefixed by its colour.
#include <string>

#include "args.h"
#include "commands.h"
#include "monitoramento_ravex.h"
#include "database/session.h"
#include "monitoring/monitoramento.h"
#include "monitoring/monitoring_sql.h"
#include "wiring/ambiente.h"
#include "ui/clock.h"
#include "ui/terminal_dialogs.h"
#include "wiring/monitoramento_console.h"

namespace cli {

int cmdMonitoramento(const Words& words) {
    Args args(words, {"sim"}, {"banco", "empresa", "romaneio", "pedido", "veiculos", "acao"});
    const long long empresa = args.requiredInt("empresa");
    const std::string acao = args.required("acao");
    const bool pedido = args.option("pedido").has_value(), veiculos = args.option("veiculos").has_value();
    // Exactly one target must be given: none adds up to 0, and --romaneio together with --pedido
    // to 2, so both are refused.
    if ((args.option("romaneio") ? 1 : 0) + (pedido ? 1 : 0) + (veiculos ? 1 : 0) != 1)
        throw UsageError("informe uma de --romaneio M, --pedido P ou --veiculos 3,7");
    // The order and vehicle actions return from here, before this function opens a session,
    // because their functions build their own console with its session.
    if (pedido) {
        if (acao != "envia-pedido") throw UsageError("--pedido acompanha --acao envia-pedido");
        return monitoramentoEnviaPedido(args, empresa, args.requiredInt("pedido"));
    }
    if (veiculos) {
        if (acao != "envia-carga") throw UsageError("--veiculos acompanha --acao envia-carga");
        // The list is handed over as typed, such as 3,7, and is split into vehicle codes by the
        // called function.
        return monitoramentoEnviaCarga(args, empresa, *args.option("veiculos"));
    }
    const long long romaneio = args.requiredInt("romaneio");
    // Also turns away envia-pedido and envia-carga when they come with --romaneio, before the
    // database is opened.
    if (acao != "envia" && acao != "resolve" && acao != "cancela")
        throw UsageError("--acao deve ser envia, resolve ou cancela");

    auto session = openBanco(args);
    auto dialogs = ui::TerminalDialogs::standard(args.flag("sim"));
    // The manifest must belong to the given company; otherwise the command ends before the window
    // object exists and no action runs.
    if (!monitoring::sql::romaneioExiste(*session, empresa, romaneio)) {
        dialogs.error("Romaneio " + std::to_string(romaneio) + " não encontrado para a empresa " +
                      std::to_string(empresa) + ".");
        return 1;
    }

    const wiring::Ambiente& ambiente = wiring::ambienteDoSistema();
    // The session and the dialogs are declared before janela, so they are destroyed after it. Keep
    // that order, as janela works with them.
    monitoring::Monitoramento janela(monitoring::Servicos{*session, ambiente.http, dialogs, ambiente.relogio});
    // Connected before formShow so that entries logged from then on reach the terminal.
    janela.aoExibirLog = wiring::logNoTerminal;
    janela.formShow(empresa, romaneio);

    if (acao == "envia") {
        janela.btn_EnviaClick();
    } else if (acao == "resolve") {
        // Carries out the "resolve" action; the last branch can only be "cancela", since other
        // names were refused above.
        janela.btnCorrigeClick();
    } else {
        if (!janela.btnCancelaClick()) return 1; // the cancellation was not confirmed
    }
    // The window reports failure through its state, so vErro is read after the action and becomes
    // exit status 1.
    return janela.estado().vErro ? 1 : 0;
}

} // namespace cli
