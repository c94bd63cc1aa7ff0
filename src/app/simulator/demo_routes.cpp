/*
 * Deals the pending orders of the database out to simulated routes. Two queries supply order
 * numbers and vehicle plates, and one loop opens a route at each third order and fills it.
 */
#include "demo_routes.h"

#include "database/query.h"
#include "database/session.h"

namespace simulador {
namespace {

constexpr std::size_t kPedidosPorRota = 3;
constexpr std::size_t kMaximoRotas = 4;

// COALESCE keeps orders whose SITUACAO is null; a bare NULL NOT IN (...) is not true and would
// drop them.
constexpr const char* kPedidosPendentes =
    "SELECT P.SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO P "
    "JOIN NORVA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
    "WHERE PA.LAYOUT_EXPORTACAO_DADOS = 4 AND P.SEQUENCIAL_ROMANEIO IS NULL "
    "AND COALESCE(P.SITUACAO, ' ') NOT IN ('C', 'R') ORDER BY P.SEQUENCIAL_PEDIDO";
constexpr const char* kPlacasAtivas =
    "SELECT NUMERO_PLACA FROM NORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' AND NUMERO_PLACA IS NOT NULL "
    "ORDER BY CODIGO_EQUIPAMENTO";

} // namespace

std::vector<RotaSimulada> rotasDoBanco(const db::SessionOptions& banco) {
    auto s = db::Session::open(banco);
    const db::DataSet pedidos = db::selectAll(*s, kPedidosPendentes);
    const db::DataSet placas = db::selectAll(*s, kPlacasAtivas);
    std::vector<RotaSimulada> rotas;
    // The plate is picked modulo their count, so an empty list has to leave before that division.
    if (placas.empty()) return rotas;
    for (std::size_t i = 0; i < pedidos.size() && rotas.size() <= kMaximoRotas; ++i) {
        if (i % kPedidosPorRota == 0) {
            // With 14 orders, i = 12 would open a fifth route and stops the loop; the last two
            // stay unplanned.
            if (rotas.size() == kMaximoRotas) break;
            RotaSimulada r;
            r.id = "SIM-" + std::to_string(rotas.size() + 1);
            r.placa = placas.at(rotas.size() % placas.size(), 0).asString();
            // Text with a decimal comma: the second route gets 18000 + 7350 = "25350,5".
            r.distanciaEmMetros = std::to_string(18000 + 7350 * rotas.size()) + ",5";
            rotas.push_back(std::move(r));
        }
        auto& r = rotas.back();
        // Within a route the loading order counts down: its three orders get 3, none and 1.
        RotaSimulada::Pedido p;
        p.numero = pedidos.at(i, 0).asInt();
        // The router leaves some loading orders out; the fetch carries the
        // previous one forward.
        if (i % kPedidosPorRota != 1) p.ordemCarregamento = static_cast<int>(kPedidosPorRota - i % kPedidosPorRota);
        r.pedidos.push_back(p);
    }
    return rotas;
}

} // namespace simulador
