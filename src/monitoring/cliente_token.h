#pragma once
// A client that calls with a bearer token: the stored token while it is
// valid (120 minutes after the last logged token exchange), else a new one
// from the provider's login, sent through the window's request routine.
#include <string>

#include "monitoring/cliente.h"

namespace monitoring {

class ClienteComToken : public ClienteProvedor {
public:
    using ClienteProvedor::ClienteProvedor;
    void identificar(net::HttpRequest& req) const override;
    bool autenticar(std::int64_t api, const std::string& recurso, const sql::RecursoIntegracao& r) override;

protected:
    // The provider's login request and how its answer carries the token.
    struct PedidoDeToken {
        std::string corpo;
        std::string tipoConteudo;
        std::string envioRegistrado; // what the exchange log records as sent
        std::string chaveToken;      // the answer's key holding the token
    };
    virtual PedidoDeToken pedidoDeToken(const sql::RecursoIntegracao& r) const = 0;

private:
    bool solicitarToken(std::int64_t api, const std::string& recurso, const sql::RecursoIntegracao& r);
    // Calls carry the bearer once authentication ran, whatever its outcome
    // (a failed refresh keeps the token in use).
    bool autenticado_ = false;
};

} // namespace monitoring
