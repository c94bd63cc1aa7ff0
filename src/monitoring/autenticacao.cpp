// Authentication of the monitoring window: basic authentication for
// Trafegus, a bearer token from a JSON login (PathFind) or a password grant
// (Ravex), reused for 120 minutes after the last logged token exchange.
#include <nlohmann/json.hpp>

#include "monitoring/json_fields.h"
#include "monitoring/monitoramento.h"
#include "monitoring/texts.h"
#include "net/http_client.h"
#include "ui/clock.h"

namespace monitoring {

std::optional<sql::RecursoIntegracao> Monitoramento::verificarConfiguracao(std::int64_t api, const std::string& recurso,
                                                                           const std::string& rotulo) {
    auto r = sql::Q_ParametrosIntegracao(s_.session, recurso, api);
    ultimoRecurso_ = r ? r->nomeRecurso : std::string();
    auto recusar = [&](const char* identificador, const std::string& mensagem) {
        estado.vStatusCode = 999;
        estado.vRecurso = rotulo;
        estado.vJsonEnvio.clear();
        estado.vIdentificador = identificador;
        exibirLog(mensagem, Cor::Vermelho);
        estado.vErro = true;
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

    const auto provedor = parametros_.provider;
    if (provedor != settings::MonitoringProvider::PathFind && provedor != settings::MonitoringProvider::Ravex) {
        basicUsuario_ = *r->usuario;
        basicSenha_ = *r->senha;
        bearer_ = false;
        return true;
    }

    bool resultado = true;
    auto token = sql::Q_ValidaToken(s_.session, ARecurso, AIdAPI);
    if (token && token->token) conhecerSegredo(*token->token);
    if (token && token->token && token->validadeToken && !(s_.clock.now() > *token->validadeToken))
        estado.accessToken = *token->token;
    else
        resultado = solicitarToken(AIdAPI, ARecurso, *r);

    basicUsuario_.clear();
    basicSenha_.clear();
    bearer_ = true;
    return resultado;
}

bool Monitoramento::solicitarToken(std::int64_t api, const std::string& recurso, const sql::RecursoIntegracao& r) {
    const bool ravex = parametros_.provider == settings::MonitoringProvider::Ravex;
    net::HttpRequest req;
    req.method = "POST";
    req.url = r.recurso;
    req.connectTimeoutMs = net::kDefaultTimeoutMs;
    req.readTimeoutMs = net::kDefaultTimeoutMs;
    req.deadlineMs = net::kDefaultTimeoutMs;
    // A redirect to another server fails the login before the password
    // goes there; the token of another server is never stored.
    req.followRedirects = true;
    std::string envioRegistrado;
    const char* chaveToken;
    if (ravex) {
        req.body = net::formBody({{"password", *r.senha}, {"username", *r.usuario}, {"grant_type", "password"}});
        req.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
        envioRegistrado = "{}";
        chaveToken = "access_token";
    } else {
        nlohmann::ordered_json corpo;
        corpo["operationCode"] = r.operador;
        corpo["userCode"] = *r.usuario;
        corpo["uuid"] = *r.senha;
        req.body = corpo.dump();
        req.headers.push_back({"Content-Type", "application/json"});
        // The logged copy of the login never carries the password.
        corpo["uuid"] = kMascara;
        envioRegistrado = corpo.dump();
        chaveToken = "token";
    }

    const net::HttpResponse resposta = s_.http.send(req);
    const std::string token = resposta.error.empty() && ehObjetoJson(resposta.body)
                                  ? monitoring::getCamposJsonString(resposta.body, chaveToken)
                                  : std::string();
    if (token.empty()) {
        estado.vStatusCode = resposta.status;
        estado.vRecurso = textos::kRecursoAutenticacao;
        estado.vJsonEnvio = envioRegistrado;
        estado.vIdentificador = textos::kValidacaoTokenPendente;
        const std::string texto = textoDaResposta(resposta);
        exibirLog(textos::kErroAoExecutar + mascararSegredos(texto), Cor::Vermelho);
        estado.vErro = true;
        GravarLogIntegracao(recurso, 0, textos::kAtualizacaoTokenFalha, texto, envioRegistrado, chaveRomaneio(), 999,
                            api);
        return false;
    }
    conhecerSegredo(token);
    estado.accessToken = token;
    estado.vStatusCode = resposta.status;
    sql::atualizarToken(s_.session, api, token);
    GravarLogIntegracao(recurso, 0, textos::kAtualizacaoToken, resposta.body, envioRegistrado, chaveRomaneio(),
                        resposta.status, api);
    return true;
}

} // namespace monitoring
