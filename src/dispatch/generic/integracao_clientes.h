#pragma once
// Visilog customers already known to the planner: NORVA_VEN.CLIENTE_INTEGRACAO
// ('E' sent; 'P' set elsewhere in the ERP when a customer must be sent again).
#include <optional>
#include <string>
#include <vector>

#include "database/session.h"
#include "dispatch/generic/transferencia.h"

namespace dispatch::generic {

// Q_VerificaClienteIntegrado: the customer's integration state, or nothing
// when it has no row (an empty text for a row whose state is null).
std::optional<std::string> situacaoClienteIntegrado(db::Session& session, const std::string& codigoCliente);

// gravarIntegracaoClientes: one upsert of Q_AtualizaClienteIntegracao per
// customer, keyed by the customer code, drawing a value of
// NORVA_VEN.SQ_CLIENTE_INTEGRACAO for every customer (stored only when the
// row is new). No transaction of its own.
void gravarIntegracaoClientes(db::Session& session, const std::vector<TClienteRastreador>& clientes,
                              const std::string& nomeArquivo);

} // namespace dispatch::generic
