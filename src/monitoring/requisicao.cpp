// The request pattern every provider operation follows (steps 1 to 10).
#include <exception>

#include "common/text.h"
#include "database/shared_routines.h"
#include "errors/abort.h"
#include "monitoring/json_fields.h"
#include "monitoring/monitoramento.h"
#include "net/http_client.h"

namespace monitoring {
namespace {

constexpr long kTempoLimiteMs = 30000;

const char* nomeMetodo(Metodo m) {
    switch (m) {
    case Metodo::Post: return "POST";
    case Metodo::Put: return "PUT";
    default: return "GET";
    }
}

} // namespace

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

    net::HttpRequest req;
    req.url = endereco;
    req.method = nomeMetodo(op.metodo);
    req.connectTimeoutMs = kTempoLimiteMs;
    req.readTimeoutMs = kTempoLimiteMs;
    // The providers' REST components follow redirects; credentials never
    // go on to another host.
    req.followRedirects = true;
    if (parametros_.provider == settings::MonitoringProvider::Trafegus)
        req.headers.push_back({"X-App-Trafegus", s_.appTrafegus});
    if (op.metodo != Metodo::Get) {
        req.body = op.corpo;
        req.headers.push_back({"Content-Type", op.tipoConteudo});
    }
    if (bearer_) {
        req.bearerToken = estado.accessToken;
    } else {
        req.user = basicUsuario_;
        req.password = basicSenha_;
    }

    Resposta resposta;
    resposta.endereco = endereco;
    resposta.corpo = req.body;
    try {
        const net::HttpResponse http = s_.http.send(req);
        resposta.status = http.status;
        resposta.texto = http.body;
        estado.vStatusCode = http.status;
        if (!http.error.empty()) return falhar(op, resposta, http.error);
        if (!ehObjetoJson(resposta.texto)) return falhar(op, resposta, http.failureText());

        const bool sucesso = op.sucesso ? op.sucesso(resposta) : http.success();
        if (!sucesso && op.recusaEhErro) return falhar(op, resposta, http.failureText());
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
            if (op.recusaMarcaErro) estado.vErro = true;
            if (op.logRecusa) registrar(*op.logRecusa, op, resposta, AIdAPI);
            resultado.ok = op.resultadoNaRecusa;
            resultado.desfecho = Desfecho::Recusado;
        }
        return resultado;
    } catch (const errors::SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        return falhar(op, resposta, e.what());
    }
}

Resultado Monitoramento::falhar(const Operacao& op, Resposta resposta, const std::string& erro) {
    estado.vStatusCode = resposta.status;
    estado.vRecurso = op.rotulo;
    estado.vJsonEnvio = op.envioNaFalha ? op.envioNaFalha(resposta) : resposta.corpo;
    estado.vIdentificador = op.identificadorPendente;
    const std::string texto = resposta.texto.empty() ? erro : resposta.texto;
    estado.vJsonRetorno = texto;
    exibirLog(op.textoFalha + mascararSegredos(texto) + op.complementoFalha, Cor::Vermelho);
    if (op.abortaErro) throw errors::SilentAbort();
    estado.vErro = true;
    Resultado r;
    r.desfecho = Desfecho::Falhou;
    r.resposta = std::move(resposta);
    return r;
}

void Monitoramento::registrar(const RegistroLog& r, const Operacao& op, const Resposta& resposta, std::int64_t api) {
    GravarLogIntegracao(op.recurso, r.tipo, r.identificador, resposta.texto,
                        r.enderecoComoEnvio ? resposta.endereco : r.envio.value_or(resposta.corpo), r.chave,
                        r.status.value_or(resposta.status), api);
}

} // namespace monitoring
