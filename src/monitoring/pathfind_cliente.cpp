/*
 * Builds the JSON login from the configured operator, user and password, naming "token" as the key
 * of the answer.
 */
#include "monitoring/pathfind_cliente.h"

#include <nlohmann/json.hpp>

#include "monitoring/json_fields.h"
#include "monitoring/monitoring_sql.h"

namespace monitoring {

ClienteComToken::PedidoDeToken ClientePathFind::pedidoDeToken(const sql::RecursoIntegracao& r) const {
    nlohmann::ordered_json corpo;
    corpo["operationCode"] = r.operador;
    corpo["userCode"] = r.usuario.value_or("");
    corpo["uuid"] = r.senha.value_or("");
    PedidoDeToken pedido;
    // Serialized before uuid is masked, so the real request keeps the password.
    pedido.corpo = corpo.dump();
    pedido.tipoConteudo = "application/json";
    // The logged copy of the login never carries the password.
    corpo["uuid"] = kMascara;
    pedido.envioRegistrado = corpo.dump();
    pedido.chaveToken = "token";
    return pedido;
}

} // namespace monitoring
