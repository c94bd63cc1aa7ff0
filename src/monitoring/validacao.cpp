// ValidaParametrizacao: the checks every manifest-mode action runs first.
// Every failing rule logs its own message, so several can show at once.
#include "monitoring/monitoramento.h"
#include "monitoring/texts.h"

namespace monitoring {

bool Monitoramento::ValidaParametrizacao(std::int64_t, const std::string& AIntegracao) {
    const std::int64_t empresa = estado_.vCodigoEmpresa;
    const int S = sql::Q_ValidaStatusRomaneio(s_.session, empresa, romaneio());
    // Kept for the action that follows: resolve and cancela decide by this value.
    statusRomaneio_ = S;
    const std::string& A = estado_.actionButton;
    const bool P = AIntegracao == "P", T = AIntegracao == "T", X = AIntegracao == "X";
    bool ok = true;
    // ok covers this call alone, while vErro is shared state that is set here and never cleared.
    auto falha = [&](const std::string& mensagem) {
        exibirLog(mensagem, Cor::Vermelho);
        estado_.vErro = true;
        ok = false;
    };

    if (P && !parametros_.idApiPathfind) falha(textos::kApiNaoParametrizada);
    // Testing the API id again keeps an unconfigured API from also reporting a status problem.
    if (P && parametros_.idApiPathfind && S != 3 && A == textos::kCancela) falha(textos::kViagemNaoLiberada);
    if (X && !parametros_.idApiRavex) falha(textos::kApiNaoParametrizada);
    if (T && !parametros_.idApiTrafegus) falha(textos::kApiNaoParametrizada);
    if (T && parametros_.idApiTrafegus && !parametros_.codigoPgrPadrao) falha(textos::kPgrNaoParametrizado);
    // Example: Trafegus in status 1 refuses Envia, as the trip is already inserted, but lets
    // Resolve through to finish it.
    if (T && S == 1 && A == textos::kEnvia) falha(textos::kViagemAgendada);
    if (T && S == 3 && A == textos::kCancela) falha(textos::kViagemCanceladaVirgula);
    if ((P || T) && S == 0 && A == textos::kResolve) falha(textos::kViagemNaoEnviada);
    // The same status 3 means released for "P" and cancelled for "T", hence the paired rules with
    // different messages.
    if (P && S == 3 && (A == textos::kEnvia || A == textos::kResolve)) falha(textos::kViagemLiberada);
    if (T && S == 3 && (A == textos::kEnvia || A == textos::kResolve)) falha(textos::kViagemCancelada);
    if (P && S == 2 && A == textos::kEnvia) falha(textos::kViagemEmLiberacao);
    if (T && S == 2 && A == textos::kEnvia) falha(textos::kViagemEnviada);
    // A returned row is an offending order; the first one is named.
    if (P) {
        const db::DataSet semRota = sql::Q_ValidaRotaIdRomaneio(s_.session, empresa, romaneio());
        if (!semRota.empty())
            falha("Atenção, pedido " + semRota.at(0, "SEQUENCIAL_PEDIDO").asString() +
                  " não possui id de monitoramento informado ");
    }
    // Here the sense is reversed: no rows is the failure. Testing ok first skips this query once
    // anything else has failed.
    if (P && ok && sql::Q_ValidaRotaMonitoramentoPOI(s_.session, empresa, romaneio()).empty())
        falha("Atenção, pedido  não possui poi de monitoramento informado ");
    return ok;
}

} // namespace monitoring
