/*
 * Builds the statements whose text depends on the session's dialect: sequence values, server time,
 * session user, key list table and row lock come from it as SQL text, while row values stay named
 * parameters.
 */
#include "returns/return_sql.h"

namespace returns::sql {

std::string insertManifest(const db::Session& s) {
    const auto& d = s.dialect();
    // Values match columns by position: the sixteen zeros run from EXPORTACAO to EXPEDICAO_PALM
    // and the 1 is LIBERADO. A column added to one list needs its value at the same place in the
    // other.
    return "INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, EXPEDIDO, VALOR_FRETE, "
           "POSSUI_ROMANEIO_TRANSBORDO, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, "
           "IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, "
           "DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, LIBERADO, TIPO_TRANSPORTE, LOCAL_EXPEDICAO, "
           "CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, KM_FINAL, USUARIO_VISTO, CODIGO_VEICULO, VALOR_PEDAGIO, "
           "ID_RETORNO_ROTEIRIZADOR) "
           "VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'PR', "
           "'L', :CODIGO_MODALIDADE_FRETE, 'E', " +
           d.serverNow() + ", " + d.serverNow() + ", :KM_FINAL, " + d.sessionUser() +
           ", :CODIGO_VEICULO, :VALOR_PEDAGIO, :ID_RETORNO_ROTEIRIZADOR)";
}

std::string insertLink(const db::Session& s) {
    return "INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
           "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO, "
           "CODIGO_ROTA_VISILOG) VALUES (" +
           s.dialect().nextValue(kSeqRetornoPedido) +
           ", :ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :PLACA, :ORDEM_CARREGAMENTO, :SEQUENCIAL_PEDIDO, "
           ":CODIGO_ROTA_VISILOG)";
}

std::string updateOrder(const db::Session& s, const std::vector<std::string>& extraColumns) {
    const auto& d = s.dialect();
    std::string sql = "UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, "
                      "USUARIO_INCLUSAO_ROMANEIO = " +
                      d.sessionUser() + ", DATA_INCLUSAO_ROMANEIO = " + d.serverNow();
    // One name serves as column and parameter: "ORDEM_ENTREGA" appends ", ORDEM_ENTREGA =
    // :ORDEM_ENTREGA".
    for (const auto& c : extraColumns) sql += ", " + c + " = :" + c;
    return sql + " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";
}

std::string keyListNumbers(const db::Session& s) {
    return "SELECT NUMERO FROM " + s.dialect().keyListTable() + " WHERE CHAVE = :CHAVE";
}

// P is the order's alias in kEstadoDoPedido, and the lock clause goes right after its WHERE.
// Renaming the alias there means changing it here.
std::string estadoDoPedidoTravando(const db::Dialect& d) {
    return std::string(kEstadoDoPedido) + d.forUpdate("P", "SEQUENCIAL_PEDIDO");
}

} // namespace returns::sql
