/*
 * Builds the password-grant token request from a resource row: an absent user or password goes as
 * empty text, and envioRegistrado gets a fixed "{}" instead of the form holding the credentials.
 */
#include "monitoring/ravex_cliente.h"

#include "monitoring/monitoring_sql.h"
#include "net/http_client.h"

namespace monitoring {

ClienteComToken::PedidoDeToken ClienteRavex::pedidoDeToken(const sql::RecursoIntegracao& r) const {
    PedidoDeToken pedido;
    pedido.corpo = net::formBody(
        {{"password", r.senha.value_or("")}, {"username", r.usuario.value_or("")}, {"grant_type", "password"}});
    pedido.tipoConteudo = "application/x-www-form-urlencoded";
    pedido.envioRegistrado = "{}";
    pedido.chaveToken = "access_token";
    return pedido;
}

} // namespace monitoring
