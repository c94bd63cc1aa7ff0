/*
 * Authenticates clients that send a bearer token. autenticar reuses the token stored in the
 * database while it is valid and otherwise has solicitarToken log in for a new one. Either way the
 * token ends up in the window's shared state, from which identificar puts it on later requests.
 */
#include "monitoring/cliente_token.h"

#include "monitoring/json_fields.h"
#include "monitoring/monitoramento.h"
#include "monitoring/monitoring_sql.h"
#include "monitoring/texts.h"
#include "net/http_client.h"
#include "ui/clock.h"

namespace monitoring {

void ClienteComToken::identificar(net::HttpRequest& req) const {
    if (autenticado_) req.bearerToken = estado_.accessToken;
}

bool ClienteComToken::autenticar(std::int64_t api, const std::string& recurso, const sql::RecursoIntegracao& r) {
    bool resultado = true;
    auto token = sql::Q_ValidaToken(s_.session, recurso, api);
    // Registered before the expiry check, so even an expired token is masked in shown text.
    if (token && token->token) conhecerSegredo(*token->token);
    // A token without an expiry date is not reused. The limit itself still counts as valid: one
    // expiring at 10:00:00 is accepted at 10:00:00 and replaced from the next moment on.
    if (token && token->token && token->validadeToken && !(s_.clock.now() > *token->validadeToken))
        estado_.accessToken = *token->token;
    else
        resultado = solicitarToken(api, recurso, r);
    autenticado_ = true;
    return resultado;
}

bool ClienteComToken::solicitarToken(std::int64_t api, const std::string& recurso, const sql::RecursoIntegracao& r) {
    const PedidoDeToken pedido = pedidoDeToken(r);
    Chamada chamada;
    chamada.metodo = Metodo::Post;
    chamada.endereco = r.recurso;
    chamada.corpo = pedido.corpo;
    chamada.tipoConteudo = pedido.tipoConteudo;
    // Keeps the routine from calling identificar for the login, which has no token to send yet.
    chamada.identificada = false;
    const net::HttpResponse resposta = janela_.requisitar(chamada);

    // A transport error or a body that is not a JSON object gives an empty token, so the check
    // below handles each kind of failure, including a 200 answer without the token field.
    const std::string token = resposta.error.empty() && ehObjetoJson(resposta.body)
                                  ? getCamposJsonString(resposta.body, pedido.chaveToken)
                                  : std::string();
    if (token.empty()) {
        estado_.vStatusCode = resposta.status;
        estado_.vRecurso = textos::kRecursoAutenticacao;
        estado_.vJsonEnvio = pedido.envioRegistrado;
        estado_.vIdentificador = textos::kValidacaoTokenPendente;
        const std::string texto = textoDaResposta(resposta);
        exibirLog(textos::kErroAoExecutar + mascararSegredos(texto), Cor::Vermelho);
        estado_.vErro = true;
        GravarLogIntegracao(recurso, 0, textos::kAtualizacaoTokenFalha, texto, pedido.envioRegistrado,
                            chaveRomaneio(), 999, api);
        return false;
    }
    // Must come before the log call below, because the logged answer contains the new token.
    conhecerSegredo(token);
    estado_.accessToken = token;
    estado_.vStatusCode = resposta.status;
    sql::atualizarToken(s_.session, api, token);
    GravarLogIntegracao(recurso, 0, textos::kAtualizacaoToken, resposta.body, pedido.envioRegistrado, chaveRomaneio(),
                        resposta.status, api);
    return true;
}

} // namespace monitoring
