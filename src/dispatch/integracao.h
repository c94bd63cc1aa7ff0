#pragma once
// Key list 1 of a dispatch and the integration records that move the sent
// orders from "Pendentes" to "Enviados".
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/session.h"
#include "dispatch/transferencia.h"

namespace dispatch {

// Rewrites key list 1 with the ticked orders (console::OrderList::
// tickedOrders) and returns how many it wrote.
int montarListaPedidosSelecionados(db::Session& session, const std::vector<std::int64_t>& pedidos);

// Of the given order numbers, those that already have a PEDIDO_INTEGRACAO
// row (recorded by a dispatch), in the given order.
std::vector<std::int64_t> pedidosJaRegistrados(db::Session& session, const std::vector<std::int64_t>& pedidos);

using RelogioMonotonico = std::function<std::chrono::steady_clock::time_point()>;

// One PEDIDO_INTEGRACAO row per order, in list order: one sequence value
// drawn per order (also when the row exists and is only updated), then
// update-or-insert keyed by the order number. `atualizar` (the console's
// search) runs while recording at most about twice a second (and apart by
// at least four times what the last one took), always after the last order,
// and before an error leaves.
void gravarIntegracaoPedidos(db::Session& session, const std::vector<PedidoEnviado>& pedidos,
                             const std::string& nomeArquivo, const std::function<void()>& atualizar,
                             const RelogioMonotonico& relogio = {});

} // namespace dispatch
