// The request pattern every provider operation follows (steps 1 to 10).
#include <exception>

#include "common/text.h"
#include "database/error.h"
#include "database/ocupado.h"
#include "database/shared_routines.h"
#include "errors/abort.h"
#include "monitoring/cliente.h"
#include "monitoring/json_fields.h"
#include "monitoring/monitoramento.h"
#include "monitoring/texts.h"
#include "net/http_client.h"

namespace monitoring {
namespace {

const char* nomeMetodo(Metodo m) {
    switch (m) {
    case Metodo::Post: return "POST";
    case Metodo::Put: return "PUT";
    default: return "GET";
    }
}

} // namespace

net::HttpResponse Monitoramento::requisitar(const Chamada& chamada) {
    net::HttpRequest req;
    req.url = chamada.endereco;
    req.method = nomeMetodo(chamada.metodo);
    req.connectTimeoutMs = net::kDefaultTimeoutMs;
    req.readTimeoutMs = net::kDefaultTimeoutMs;
    req.deadlineMs = net::kDefaultTimeoutMs;
    // The providers' REST components follow redirects; the client follows
    // them only on the same server, so a redirect to another one fails
    // before a password or a token goes there.
    req.followRedirects = true;
    if (chamada.identificada) cliente_->identificar(req);
    if (chamada.metodo != Metodo::Get) {
        req.body = chamada.corpo;
        req.headers.push_back({"Content-Type", chamada.tipoConteudo});
    }
    return s_.http.send(req);
}

std::string Resposta::campo(const std::string& nome) const { return getCamposJsonString(texto, nome); }

Resultado Monitoramento::executarOperacao(std::int64_t AIdAPI, const Operacao& op) {
    Resultado resultado;
    if (!op.mensagemInicio.empty()) exibirLog(op.mensagemInicio, Cor::Preto);

    auto r = verificarConfiguracao(AIdAPI, op.recurso, op.rotulo);
    if (!r) {
        if (op.abortaConfiguracao) throw errors::SilentAbort();
        resultado.desfecho = Desfecho::NaoConfigurado;
        return resultado;
    }

    // Values placed into the address are encoded, so that no value read
    // from the database can change which resource is asked for.
    std::string endereco = r->recurso;
    for (const auto& [marcador, valor] : op.marcadores)
        endereco = common::SubstituiTexto(endereco, marcador, net::percentEncode(valor));
    endereco += net::percentEncode(op.chaveAnexada) + op.sufixoLiteral;

    Chamada chamada;
    chamada.metodo = op.metodo;
    chamada.endereco = endereco;
    if (op.metodo != Metodo::Get) chamada.corpo = op.corpo;
    chamada.tipoConteudo = op.tipoConteudo;

    Resposta resposta;
    resposta.endereco = endereco;
    resposta.corpo = chamada.corpo;
    registroDaFalhaFeito_ = false;
    try {
        const net::HttpResponse http = requisitar(chamada);
        resposta.status = http.status;
        resposta.texto = http.body;
        estado_.vStatusCode = http.status;
        const bool legivel = http.error.empty() && ehObjetoJson(resposta.texto);
        const bool statusAceito = !op.exige2xx || http.success() || (op.aceita404 && http.status == 404);
        if (op.logAntes) {
            RegistroLog antes = *op.logAntes;
            if (!legivel || !statusAceito) antes.status = statusDeFalha(http.status);
            registrar(antes, op, resposta, AIdAPI);
            registroDaFalhaFeito_ = true;
        }
        if (!http.error.empty()) return falhar(op, resposta, http.error, AIdAPI);
        if (!legivel) return falhar(op, resposta, textoDaResposta(http), AIdAPI);
        if (!statusAceito) return falhar(op, resposta, textoDaResposta(http), AIdAPI);

        const bool sucesso = op.sucesso ? op.sucesso(resposta) : http.success();
        if (!sucesso && op.recusaEhErro) return falhar(op, resposta, textoDaResposta(http), AIdAPI);
        resultado.resposta = resposta;
        if (sucesso) {
            if (op.gravarRetorno) op.gravarRetorno(resposta);
            if (!op.mensagemSucesso.empty()) exibirLog(op.mensagemSucesso, op.corSucesso);
            if (op.logSucesso) registrar(*op.logSucesso, op, resposta, AIdAPI);
            resultado.ok = true;
            resultado.desfecho = Desfecho::Sucesso;
        } else {
            if (op.aoRecusar)
                op.aoRecusar(resposta);
            else
                exibirLog(mascararSegredos(resposta.texto), Cor::Vermelho);
            if (op.recusaMarcaErro) estado_.vErro = true;
            // The refusal's row; a lookup's "not found" is an exchange
            // that went well, and its row (written before) says so.
            // A refusal the operation goes on from ("not found", "still
            // pending") is an answer like any other; one that fails it
            // leaves its row in the pending list.
            if (!op.logAntes) {
                if (op.logRecusa) {
                    RegistroLog recusa = *op.logRecusa;
                    if (!recusa.status) recusa.status = statusDeFalha(resposta.status);
                    registrar(recusa, op, resposta, AIdAPI);
                } else if (!op.resultadoNaRecusa) {
                    registrar(RegistroLog{op.identificadorPendente, op.tipoFalha,
                                          op.chaveFalha.value_or(chaveRomaneio()), {}, false,
                                          statusDeFalha(resposta.status)},
                              op, resposta, AIdAPI);
                }
            }
            resultado.ok = op.resultadoNaRecusa;
            resultado.desfecho = Desfecho::Recusado;
        }
        registroDaFalhaFeito_ = false;
        return resultado;
    } catch (const errors::SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        // What failed is ours (the database refusing the answer's records,
        // typically), not the service: the message says so instead of
        // showing the service's answer as if it had failed.
        Resposta semResposta = resposta;
        semResposta.texto.clear();
        return falhar(op, std::move(semResposta), textoDaFalhaAo(textos::kGravarRetorno, e), AIdAPI);
    }
}

int statusDeFalha(int status) { return status >= 200 && status <= 299 ? 999 : status; }

std::string textoDaFalhaAo(std::string_view operacao, const std::exception& e) {
    if (const auto* erro = dynamic_cast<const db::Error*>(&e))
        if (auto mensagem = db::mensagemAo(operacao, *erro)) return *mensagem;
    return e.what();
}

std::string textoDaResposta(const net::HttpResponse& http) {
    if (!http.body.empty()) return http.body;
    if (!http.error.empty()) return http.error;
    return "resposta vazia (HTTP " + std::to_string(http.status) + ")";
}

Resultado Monitoramento::falhar(const Operacao& op, Resposta resposta, const std::string& erro, std::int64_t api) {
    // A failed exchange that came back 2xx is no concluded integration.
    estado_.vStatusCode = statusDeFalha(resposta.status);
    estado_.vRecurso = op.rotulo;
    estado_.vJsonEnvio = op.envioNaFalha ? op.envioNaFalha(resposta) : resposta.corpo;
    estado_.vIdentificador = op.identificadorPendente;
    std::string texto = resposta.texto.empty() ? erro : resposta.texto;
    if (texto.empty()) texto = "resposta vazia (HTTP " + std::to_string(resposta.status) + ")";
    estado_.vJsonRetorno = texto;
    exibirLog(op.textoFalha + mascararSegredos(texto) + op.complementoFalha, Cor::Vermelho);
    // Every failed exchange leaves a row. An abort reaches the action,
    // which writes it under its label; where that label names no resource
    // (or nothing aborts), the exchange writes its own under the resource
    // it called, so the pending list shows every failure.
    if (!registroDaFalhaFeito_ && !(op.abortaErro && acaoRegistraFalha(op))) {
        // Tried once: when the database refuses the row too, the action
        // does not try again.
        gravarRegistroDaFalha([&] {
            GravarLogIntegracao(op.recurso, op.tipoFalha, op.identificadorPendente, texto, estado_.vJsonEnvio,
                                op.chaveFalha.value_or(chaveRomaneio()), estado_.vStatusCode, api);
        });
        registroDaFalhaFeito_ = true;
        falhaRegistrada_ = true;
    }
    if (op.abortaErro) throw errors::SilentAbort();
    estado_.vErro = true;
    Resultado r;
    r.desfecho = Desfecho::Falhou;
    r.resposta = std::move(resposta);
    return r;
}

bool Monitoramento::acaoRegistraFalha(const Operacao& op) {
    const std::string recurso = estado_.actionButton == textos::kEnvia ? op.rotulo : op.recurso;
    return sql::Q_ParametrosIntegracao(s_.session, recurso, estado_.vIdApi).has_value();
}

void Monitoramento::registrar(const RegistroLog& r, const Operacao& op, const Resposta& resposta, std::int64_t api) {
    GravarLogIntegracao(op.recurso, r.tipo, r.identificador, resposta.texto,
                        r.enderecoComoEnvio ? resposta.endereco : r.envio.value_or(resposta.corpo), r.chave,
                        r.status.value_or(resposta.status), api);
}

} // namespace monitoring
