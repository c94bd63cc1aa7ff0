#pragma once
// The shape every Ravex creation shares: a POST of a JSON body whose success
// is HTTP 200 with "success" = "true" and the new id in "data"; the id is
// written back, the success is logged, and a refusal fails like an error.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace monitoring {
class Monitoramento;
}

namespace monitoring::ravex {

struct Envio {
    std::string rotulo;         // vRecurso when it fails
    std::string recurso;        // resource name
    std::string mensagemInicio; // logged in black first; empty for none
    std::vector<std::pair<std::string, std::string>> marcadores;
    std::string corpo;

    std::function<void(const std::string& id)> gravar; // the new id into the ERP
    std::string mensagemSucesso;                      // green; empty for none
    // The success row's identifier and key, given the new id.
    std::function<std::string(const std::string& id)> identificador, chave;

    std::string identificadorPendente;
    std::string textoFalha; // "Atenção! Falha … - "
    std::string complementoFalha;
    bool aborta = true; // a failure ends the action; else vErro and false
};

// True when the service created the record and its id was stored.
bool enviar(Monitoramento& m, std::int64_t api, const Envio& e);

} // namespace monitoring::ravex
