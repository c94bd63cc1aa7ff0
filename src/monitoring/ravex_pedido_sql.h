#pragma once
// Data access of the Ravex order send: the order with its customer and
// delivery place, the customer's ids, the items, the weights per product,
// the integration record, and the write-back of every id the service gives
// (customer type, customer, state, city, product, order, item).
#include <cstdint>
#include <string>

#include "database/dataset.h"
#include "database/value.h"

namespace db {
class Session;
}

namespace monitoring::sql {

// Q_Pedido: one order of the company, with its customer (the ship-to customer
// when set), the customer's type and the order's delivery place. The address
// and the state and city (names and Ravex ids) come all from the place when
// it has a state (IDENTIFICAUF = "localEntrega"), else all from the customer,
// so a lookup never pairs one's state with the other's city. Positioned on
// its row; empty when the order is not the company's.
db::DataSet Q_Pedido(db::Session& s, std::int64_t empresa, std::int64_t pedido);

// Q_ValidaClienteRavex: the customer's type and the Ravex ids of both.
db::DataSet Q_ValidaClienteRavex(db::Session& s, const db::Value& codigoCliente);

// The description of a customer type ("" when there is none).
std::string descricaoTipoCliente(db::Session& s, std::int64_t sequencialTipoCliente);

// Q_ItemPedido: the order's items with their products, in item order.
db::DataSet Q_ItemPedido(db::Session& s, std::int64_t empresa, std::int64_t pedido);

// Q_Peso: the order's weight per product, ordered by product code;
// PESO_BRUTO as text with two decimals and a decimal point.
db::DataSet Q_Peso(db::Session& s, std::int64_t empresa, std::int64_t pedido);

// Q_PedidoIntegracao: the order's integration record, if any.
db::DataSet Q_PedidoIntegracao(db::Session& s, std::int64_t pedido);
void marcarPedidoIntegrado(db::Session& s, const db::Value& idPedidoIntegracao);
// A new record 'E' named "API" (the order went by the service, not a file).
void inserirPedidoIntegrado(db::Session& s, std::int64_t pedido);

// Ravex ids written back.
void gravarIdTipoCliente(db::Session& s, std::int64_t sequencialTipoCliente, const std::string& id);
void gravarIdCliente(db::Session& s, std::int64_t codigoCliente, const std::string& id);
// The state or city id goes to the delivery place when the order's state
// came from it, else to the customer.
void gravarIdUf(db::Session& s, bool localEntrega, const db::Value& chave, const std::string& id);
void gravarIdCidade(db::Session& s, bool localEntrega, const db::Value& chave, const std::string& id);
void gravarIdProduto(db::Session& s, std::int64_t sequencialProduto, const std::string& id);
void gravarIdPedido(db::Session& s, std::int64_t pedido, const std::string& id);
void gravarIdItemPedido(db::Session& s, std::int64_t sequencialItemPedido, const std::string& id);

// Whether the order is one the console's pending list can show (any period):
// the company's, closed, in the routable situation, neither cancelled nor
// rejected, not blocked by the registry, not yet recorded as sent, with an
// item still to be labelled. The command line sends only such an order, as
// the console's "Enviar" does.
bool pedidoPendente(db::Session& s, std::int64_t empresa, std::int64_t pedido);

inline constexpr const char* kIdentificaLocalEntrega = "localEntrega";
inline constexpr const char* kNomeArquivoApi = "API";

} // namespace monitoring::sql
