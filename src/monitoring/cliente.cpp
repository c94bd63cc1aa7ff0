/*
 * Connects a provider's client to the monitoring window. The base class holds references into the
 * window and forwards its helpers to the window's methods, so a client works on the window's own
 * state, log and request routine. The basic client keeps the credentials handed to autenticar and
 * identificar copies them onto each request, so authentication has to come first.
 */
#include "monitoring/cliente.h"

#include <utility>

#include "monitoring/monitoramento.h"
#include "net/http_client.h"

namespace monitoring {

// These members are references, so changes made by the window are seen here at once, and the
// window must outlive the client.
ClienteProvedor::ClienteProvedor(Monitoramento& janela)
    : janela_(janela), s_(janela.s_), estado_(janela.estado_), parametros_(janela.parametros_),
      qRomaneio_(janela.qRomaneio_), statusRomaneio_(janela.statusRomaneio_) {}

void ClienteProvedor::exibirLog(const std::string& texto, Cor cor) { janela_.exibirLog(texto, cor); }

Resultado ClienteProvedor::executarOperacao(std::int64_t api, const Operacao& op) {
    return janela_.executarOperacao(api, op);
}

Resultado ClienteProvedor::falhar(const Operacao& op, Resposta resposta, const std::string& erro, std::int64_t api) {
    return janela_.falhar(op, std::move(resposta), erro, api);
}

void ClienteProvedor::GravarLogIntegracao(const std::string& nomeRecurso, int tipo, const std::string& prefixo,
                                          const std::string& retorno, const std::string& envio,
                                          const std::string& chave, int statusCode, std::int64_t idApi) {
    janela_.GravarLogIntegracao(nomeRecurso, tipo, prefixo, retorno, envio, chave, statusCode, idApi);
}

bool ClienteProvedor::ValidaParametrizacao(std::int64_t api, const std::string& integracao) {
    return janela_.ValidaParametrizacao(api, integracao);
}

// The window checks the resource's configuration first and then calls back into this client's
// autenticar.
bool ClienteProvedor::Autenticacao(std::int64_t api, const std::string& recurso) {
    return janela_.Autenticacao(api, recurso);
}

void ClienteProvedor::conhecerSegredo(const std::string& segredo) { janela_.conhecerSegredo(segredo); }

void ClienteProvedor::abrirRomaneio() { janela_.abrirRomaneio(); }

std::string ClienteProvedor::chaveRomaneio() const { return janela_.chaveRomaneio(); }

std::int64_t ClienteProvedor::romaneio() const { return janela_.romaneio(); }

void ClienteProvedor::marcarFimDaBusca(bool fim) { janela_.fimDaBusca_ = fim; }

void ClienteBasico::identificar(net::HttpRequest& req) const {
    req.user = usuario_;
    req.password = senha_;
}

// Makes no request, so it cannot fail; wrong credentials only show up in the answer to a later
// call.
bool ClienteBasico::autenticar(std::int64_t, const std::string&, const sql::RecursoIntegracao& r) {
    usuario_ = r.usuario.value_or("");
    senha_ = r.senha.value_or("");
    return true;
}

} // namespace monitoring
