// The three manifest-mode flows: validation, authentication, then the
// provider's own send, resolve or cancel flow.
#include "monitoring/monitoramento.h"
#include "monitoring/texts.h"

namespace monitoring {

void Monitoramento::OperacaoEnvia(std::int64_t AIdAPI) {
    estado.vViagemFaturada = false;
    estado.vErro = false;
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao) || estado.vErro) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao) || estado.vErro) return;
    switch (parametros_.provider) {
    case settings::MonitoringProvider::PathFind: enviaPathFind(AIdAPI); break;
    case settings::MonitoringProvider::Trafegus: enviaTrafegus(AIdAPI); break;
    case settings::MonitoringProvider::Ravex: enviaRavex(AIdAPI); break;
    default: break;
    }
}

void Monitoramento::OperacaoResolve(std::int64_t AIdAPI) {
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao)) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao)) return;
    switch (parametros_.provider) {
    case settings::MonitoringProvider::PathFind: resolvePathFind(AIdAPI); break;
    case settings::MonitoringProvider::Trafegus: resolveTrafegus(AIdAPI); break;
    case settings::MonitoringProvider::Ravex: resolveRavex(AIdAPI); break;
    default: break;
    }
}

void Monitoramento::OperacaoCancela(std::int64_t AIdAPI) {
    if (!ValidaParametrizacao(AIdAPI, parametros_.layoutIntegracao)) return;
    if (!Autenticacao(AIdAPI, textos::kRecursoAutenticacao)) return;
    switch (parametros_.provider) {
    case settings::MonitoringProvider::PathFind: cancelaPathFind(AIdAPI); break;
    case settings::MonitoringProvider::Trafegus: cancelaTrafegus(AIdAPI); break;
    case settings::MonitoringProvider::Ravex: cancelaRavex(AIdAPI); break;
    default: break;
    }
}

} // namespace monitoring
