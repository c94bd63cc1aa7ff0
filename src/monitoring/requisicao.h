#pragma once
// The particulars of one provider operation: everything the common request
// routine (Monitoramento::executarOperacao) needs to send it, judge the
// answer, write back, log and fail the way the operation's table says; and
// the bare request every call, the token request included, is sent as
// (Monitoramento::requisitar).
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "monitoring/state.h"

namespace net {
struct HttpResponse;
}

namespace monitoring {

enum class Metodo { Get, Post, Put };

// One request to a provider. POST and PUT carry the body with its type.
struct Chamada {
    Metodo metodo = Metodo::Get;
    std::string endereco;
    std::string corpo;
    std::string tipoConteudo = "application/json";
    // The provider's header and credentials go with every call but the
    // login that obtains them.
    bool identificada = true;
};

// An answer as the operations read it.
struct Resposta {
    int status = 0;
    std::string texto;    // response text
    std::string endereco; // address the request went to
    std::string corpo;    // request body sent
    // Value of a key, as getCamposJsonString reads it.
    std::string campo(const std::string& nome) const;
};

// One row of the exchange log written by the routine.
struct RegistroLog {
    std::string identificador;
    int tipo = 0; // 0 INCLUSÃO … 2 CONSULTA …
    std::string chave;
    std::optional<std::string> envio; // request recorded; the body when not set
    bool enderecoComoEnvio = false;   // the address is recorded as the request
    std::optional<int> status;        // the HTTP status when not set
};

struct Operacao {
    std::string rotulo;         // vRecurso when the operation fails
    std::string recurso;        // resource name (matched without case)
    std::string mensagemInicio; // logged in black first; empty for none

    Metodo metodo = Metodo::Get;
    // ":placeholder" -> value, replaced in the resource address (value encoded).
    std::vector<std::pair<std::string, std::string>> marcadores;
    // Key appended directly to the address (encoded).
    std::string chaveAnexada;
    // Text appended as it is (built by the operation itself, never outside text).
    std::string sufixoLiteral;
    std::string corpo; // POST and PUT
    std::string tipoConteudo = "application/json";

    // Configuration check failed: silent abort (true) or vErro and false.
    bool abortaConfiguracao = true;

    // A lookup: an answer outside 2xx (404 too, unless aceita404) is a
    // failed call, never "not found" or "pending".
    bool exige2xx = false;
    // A 404 with a JSON object is the service's "not found".
    bool aceita404 = false;
    // The exchange's row, written as soon as the answer arrives, before it
    // is read (a failure then writes no second row).
    std::optional<RegistroLog> logAntes;

    // Success test of the provider, given an answer that is a JSON object.
    std::function<bool(const Resposta&)> sucesso;
    // A refusal is handled as an error (step 10) instead of step 9.
    bool recusaEhErro = false;

    // Step 9, success: write ids/state back, then the message, then the row.
    std::function<void(const Resposta&)> gravarRetorno;
    std::string mensagemSucesso;
    Cor corSucesso = Cor::Verde;
    std::optional<RegistroLog> logSucesso;

    // Step 9, refusal: message (default: the response in red), vErro, row.
    std::function<void(const Resposta&)> aoRecusar;
    bool recusaMarcaErro = false;
    std::optional<RegistroLog> logRecusa;
    bool resultadoNaRecusa = false;

    // Step 10, error while executing or reading.
    std::string identificadorPendente;
    std::string textoFalha;       // "Atenção! Falha … - "
    std::string complementoFalha; // ", verique no console de integração" or nothing
    // vJsonEnvio on error: the body unless set ("Apenas url: " + address…).
    std::function<std::string(const Resposta&)> envioNaFalha;
    bool abortaErro = true; // silent abort, else vErro and false
    // Kind and key of the row a failed exchange writes.
    int tipoFalha = 0;
    std::optional<std::string> chaveFalha; // the manifest number when not set
};

// The status a failed exchange is logged with: 999 (a failure the window
// found) instead of a 2xx that would read as a concluded integration.
int statusDeFalha(int status);
// The answer's text for messages: the body, else the transport error, else
// "resposta vazia (HTTP 200)".
std::string textoDaResposta(const net::HttpResponse& http);

// What went wrong on our side while doing `operacao` (an infinitive): a busy
// database or a full disk in plain words, anything else as raised.
std::string textoDaFalhaAo(std::string_view operacao, const std::exception& e);

enum class Desfecho { Sucesso, Recusado, Falhou, NaoConfigurado };

struct Resultado {
    bool ok = false; // the operation's boolean result
    Desfecho desfecho = Desfecho::Falhou;
    Resposta resposta;
};

} // namespace monitoring
