#pragma once
// PathFind: a bearer token from a JSON login; the trip moves 0 -> 1 -> 2 ->
// 3 -> 0 through loading confirmation, release, its status and reversal.
#include <cstdint>
#include <string>

#include "monitoring/cliente_token.h"

namespace monitoring {

class ClientePathFind : public ClienteComToken {
public:
    using ClienteComToken::ClienteComToken;

    void envia(std::int64_t api) override;
    void resolve(std::int64_t api) override;
    void cancela(std::int64_t api) override;

    bool ConfirmarCarregamento(std::int64_t AIdAPI, const std::string& ARecurso);
    bool LiberarViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    bool ConsultarLiberacaoViagem(std::int64_t AIdAPI, const std::string& ARecurso);
    bool ReverterLiberacaoViagem(std::int64_t AIdAPI, const std::string& ARecurso);

protected:
    PedidoDeToken pedidoDeToken(const sql::RecursoIntegracao& r) const override;
};

} // namespace monitoring
