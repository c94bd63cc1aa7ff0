#pragma once
// Trafegus: basic authentication and the integrator's application header on
// every call; master data looked up (and created when unknown), then the
// trip inserted and its status changed.
#include <cstdint>
#include <string>
#include <vector>

#include "monitoring/cliente.h"

namespace monitoring {

class ClienteTrafegus : public ClienteBasico {
public:
    using ClienteBasico::ClienteBasico;
    void identificar(net::HttpRequest& req) const override;

    void envia(std::int64_t api) override;
    void resolve(std::int64_t api) override;
    void cancela(std::int64_t api) override;

    // Master data (lookups create what the service does not know).
    bool BuscarVeiculoTrafegus(std::int64_t AIdAPI, const std::string& ARecurso);
    bool EnviarVeiculoTrafegus(std::int64_t AIdAPI, const std::string& ARecurso);
    bool BuscarMotorista(std::int64_t AIdAPI, const std::string& ARecurso);
    bool EnviarMotorista(std::int64_t AIdAPI, const std::string& ARecurso);
    bool BuscarAjudante(std::int64_t AIdAPI, const std::string& ARecurso);
    bool EnviarAjudante(std::int64_t AIdAPI, const std::string& ARecurso);
    bool BuscarTransportador(std::int64_t AIdAPI, const std::string& ARecurso);
    bool EnviarTransportador(std::int64_t AIdAPI, const std::string& ARecurso);
    // Trips.
    bool InserirViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    bool AtualizarViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    bool CancelarViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    // The InserirViagem body for the current manifest and clock.
    std::string documentoViagemTrafegus();

private:
    // What the manifest lacks for the lookups (empty when nothing).
    std::vector<std::string> faltasTrafegus();
};

} // namespace monitoring
