// Authentication of the monitoring window: the resource checked here, the
// credentials by the provider's client (cliente.h).
#include "monitoring/cliente.h"
#include "monitoring/monitoramento.h"
#include "monitoring/texts.h"
#include "net/http_client.h"

namespace monitoring {

std::optional<sql::RecursoIntegracao> Monitoramento::verificarConfiguracao(std::int64_t api, const std::string& recurso,
                                                                           const std::string& rotulo) {
    auto r = sql::Q_ParametrosIntegracao(s_.session, recurso, api);
    ultimoRecurso_ = r ? r->nomeRecurso : std::string();
    auto recusar = [&](const char* identificador, const std::string& mensagem) {
        estado_.vStatusCode = 999;
        estado_.vRecurso = rotulo;
        estado_.vJsonEnvio.clear();
        estado_.vIdentificador = identificador;
        exibirLog(mensagem, Cor::Vermelho);
        estado_.vErro = true;
    };
    // A resource that is not configured at all is reported as such (its
    // missing row would otherwise read as missing credentials).
    if (!r) {
        recusar(textos::kRecursoPendente, "Atenção, recurso " + recurso + " não parametrizado na API " +
                                              std::to_string(api) + ", verifique no console de Integração.");
        return std::nullopt;
    }
    if (!r->usuario || !r->senha) {
        recusar(textos::kAutenticacaoPendente, textos::kLoginNaoParametrizado);
        return std::nullopt;
    }
    // Whatever comes back from now on is shown and logged without them.
    conhecerSegredo(*r->senha);
    conhecerSegredo(net::basicCredential(*r->usuario, *r->senha));
    if (r->token) conhecerSegredo(*r->token);
    return r;
}

bool Monitoramento::Autenticacao(std::int64_t AIdAPI, const std::string& ARecurso) {
    auto r = verificarConfiguracao(AIdAPI, ARecurso, textos::kRecursoAutenticacao);
    if (!r) return false;
    return cliente_->autenticar(AIdAPI, ARecurso, *r);
}

} // namespace monitoring
