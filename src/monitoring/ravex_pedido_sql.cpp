/*
 * Runs the SQL behind the Ravex order send: selects that gather an order with what it depends on,
 * and updates that store the ids the service returns. The functions that return a DataSet go
 * through abrir, which leaves it on its first row, and the id writers go through gravarId. The two
 * halves meet in the id columns: the sender sends whatever it reads with an empty id, so storing
 * the id is what makes it pass over that row next time. Nothing here begins or commits a
 * transaction.
 */
#include "monitoring/ravex_pedido_sql.h"

#include "database/query.h"
#include "database/session.h"
#include "database/shared_routines.h"
#include "dispatch/consultas_remessa.h"

namespace monitoring::sql {
namespace {

// Keys bind as integers, whatever the column's numeric type.
db::Value chave(std::int64_t v) { return db::Value(static_cast<long long>(v)); }

// Puts the cursor on the first row so that callers can read fields at once; they check empty() or
// size() first, as a set without rows is returned too.
db::DataSet abrir(db::Query& q) {
    db::DataSet d = q.open();
    d.first();
    return d;
}

// Address columns: the delivery place when the order has one, else the
// customer.
std::string endereco(const std::string& coluna) {
    // Tests the place's key, not the column, so an address never mixes two sources: a place with a
    // null BAIRRO gives null here, not the customer's BAIRRO.
    return "CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN LE." + coluna + " ELSE C." + coluna + " END";
}

// State and city, names and ids: the place's when it has a state.
std::string lugar(const std::string& coluna) {
    // Tests the state instead of the key, so a place registered without a state still gives its
    // street, while UF, city and their Ravex ids come from the customer. The LEFT JOIN leaves
    // LE.UF null when the order has no place, which ends at the customer too.
    return "CASE WHEN LE.UF IS NOT NULL THEN LE." + coluna + " ELSE C." + coluna + " END";
}

std::string pedidoSql(const db::Dialect& d) {
    // Kept apart because the select joins them only when there is a number: "RUA A" and "120" give
    // "RUA A, 120", and without a number the street stands alone with no trailing comma.
    const std::string rua = endereco("ENDERECO"), numero = endereco("NUMERO");
    const std::string soNumero = d.routine("NORVA.SO_NUMERO");
    // CODIGO_CLIENTE is that of the joined customer, the ship-to one when set, so ids looked up
    // and stored by it belong to the same customer. The test for place 0 sits in the join: in the
    // WHERE it would drop every order without a delivery place.
    return "SELECT P.SEQUENCIAL_PEDIDO, P.DATA_ENTREGA, P.DATA_EMISSAO, P.VALOR, P.OBSERVACAO, C.CODIGO_CLIENTE, C.CGC,"
           " C.INSCRICAO_ESTADUAL, C.RAZAO_SOCIAL, SUBSTR(" +
           soNumero + "(" + d.routine("NORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE") +
           "(C.ID_ENTIDADE, NULL)), 1, 20) TELEFONE, C.E_MAIL, C.CONTATO,"
           " CASE WHEN " +
           numero + " IS NOT NULL THEN " + d.concat({rua, "', '", numero}) + " ELSE " + rua +
           " END ENDERECO,"
           " COALESCE(" +
           endereco("BAIRRO") + ", ' ') BAIRRO, SUBSTR(" + soNumero + "(" + endereco("CEP") +
           "), 1, 10) CEP,"
           " COALESCE(LE.LONGITUDE, C.LONGITUDE, '0') LONGITUDE, COALESCE(LE.LATITUDE, C.LATITUDE, '0') LATITUDE, " +
           lugar("UF") + " UF, " + lugar("CIDADE") +
           " CIDADE,"
           " CASE WHEN LE.UF IS NOT NULL THEN 'localEntrega' ELSE 'cliente' END IDENTIFICAUF, " +
           lugar("ID_CIDADE_RAVEX") + " ID_CIDADE_RAVEX, " + lugar("ID_UF_RAVEX") +
           " ID_UF_RAVEX,"
           " LE.SEQUENCIAL_LOCAL_ENTREGA, C.SEQUENCIAL_TIPO_CLIENTE, TC.ID_INTEGRACAO_RAVEX GRUPOREFERENCIAID,"
           " C.ID_INTEGRACAO_RAVEX PONTOREFERENCIAID, P.ID_INTEGRACAO_RAVEX PED_INTEGRACAO_RAVEX"
           " FROM NORVA_VEN.PEDIDO P"
           " JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)"
           " LEFT JOIN NORVA_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE"
           " LEFT JOIN NORVA_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA"
           " AND LE.SEQUENCIAL_LOCAL_ENTREGA <> 0"
           " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";
}

// The statement must name its id marker :id_integracao_ravex, even when the column is another one
// such as id_uf_ravex, and its key marker exactly as nomeChave.
void gravarId(db::Session& s, const std::string& sql, const char* nomeChave, const db::Value& valorChave,
              const std::string& id) {
    db::Query q(s, sql);
    q.bind("id_integracao_ravex", db::Value(id)).bind(nomeChave, valorChave).execute();
}

} // namespace

// The sender runs this again between steps, so that an id stored by one step, such as ID_UF_RAVEX,
// is what the next step tests.
db::DataSet Q_Pedido(db::Session& s, std::int64_t empresa, std::int64_t pedido) {
    db::Query q(s, pedidoSql(s.dialect()));
    q.bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa))).bind("SEQUENCIAL_PEDIDO", chave(pedido));
    return abrir(q);
}

// The type comes by LEFT JOIN so that a customer without one still returns a row. With an inner
// join the set would be empty, and the caller's warning would name customer 0 instead of the real
// code.
db::DataSet Q_ValidaClienteRavex(db::Session& s, const db::Value& codigoCliente) {
    db::Query q(s, "SELECT C.CODIGO_CLIENTE, C.SEQUENCIAL_TIPO_CLIENTE, C.ID_INTEGRACAO_RAVEX CLIENTE_INTEGRACAO_RAVEX,"
                   " TC.ID_INTEGRACAO_RAVEX TIPO_CLIENTE_INTEGRACAO_RAVEX"
                   " FROM NORVA_FIN.CLIENTE C"
                   " LEFT JOIN NORVA_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE"
                   " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE");
    q.bind("CODIGO_CLIENTE", codigoCliente);
    return abrir(q);
}

std::string descricaoTipoCliente(db::Session& s, std::int64_t sequencialTipoCliente) {
    db::Query q(s, "SELECT DESCRICAO FROM NORVA_FIN.TIPO_CLIENTE WHERE SEQUENCIAL_TIPO_CLIENTE = :SEQUENCIAL_TIPO_CLIENTE");
    q.bind("SEQUENCIAL_TIPO_CLIENTE", chave(sequencialTipoCliente));
    const db::DataSet d = q.open();
    // The empty test comes first because at(0, 0) needs a row. A missing type and a null
    // description both end as "", so the caller cannot tell them apart.
    return d.empty() || d.at(0, 0).isNull() ? std::string() : d.at(0, 0).asString();
}

// The item order matters to the sender: its product loop replaces the set after each product sent
// and goes on at the next index, which must still be the following item.
db::DataSet Q_ItemPedido(db::Session& s, std::int64_t empresa, std::int64_t pedido) {
    // TOTAL_REGISTRO repeats on each row and counts the items without joining the product, so 3
    // items of which one has no product record give 2 rows, each saying 3.
    db::Query q(s, "SELECT I.QUANTIDADE, I.VALOR_UNITARIO, I.SEQUENCIAL_ITEM_PEDIDO,"
                   " I.ID_INTEGRACAO_RAVEX ITEM_INTEGRACAO_RAVEX, P.ID_INTEGRACAO_RAVEX PED_INTEGRACAO_RAVEX,"
                   " PR.ID_INTEGRACAO_RAVEX PROD_INTEGRACAO_RAVEX, PR.CODIGO_PRODUTO, PR.SEQUENCIAL_PRODUTO,"
                   " PR.DESCRICAO, PR.UNIDADE_MEDIDA_INDEA, PR.PESO_BRUTO, PR.PESO_LIQUIDO, PR.PRECO_VENDA,"
                   " (SELECT COUNT(*) FROM NORVA_VEN.ITEM_PEDIDO X WHERE X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
                   " TOTAL_REGISTRO"
                   " FROM NORVA_VEN.PEDIDO P"
                   " JOIN NORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                   " JOIN NORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                   " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
                   " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
    q.bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa))).bind("SEQUENCIAL_PEDIDO", chave(pedido));
    return abrir(q);
}

db::DataSet Q_Peso(db::Session& s, std::int64_t empresa, std::int64_t pedido) {
    // The item weight is the dispatch's own rule (shipped items by their
    // weighed quantity, unit items by the average or the product's weight).
    db::Query q(s, "SELECT PR.CODIGO_PRODUTO, " + s.dialect().numberToText("SUM(" + dispatch::regraW() + ")",
                                                                           "FM9999999999990.00") +
                       " PESO_BRUTO, 0 VOLUME"
                       " FROM NORVA_VEN.PEDIDO P"
                       " JOIN NORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                       " LEFT JOIN NORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                       " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
                       " GROUP BY PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO ORDER BY PR.CODIGO_PRODUTO");
    q.bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa))).bind("SEQUENCIAL_PEDIDO", chave(pedido));
    return abrir(q);
}

// Searches by the order alone, without the company. An empty set leads the caller to
// inserirPedidoIntegrado; otherwise it hands ID_PEDIDO_INTEGRACAO to marcarPedidoIntegrado, unless
// the situation is already 'E'.
db::DataSet Q_PedidoIntegracao(db::Session& s, std::int64_t pedido) {
    db::Query q(s, "SELECT ID_PEDIDO_INTEGRACAO, SITUACAO_INTEGRACAO FROM NORVA_VEN.PEDIDO_INTEGRACAO"
                   " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    q.bind("SEQUENCIAL_PEDIDO", chave(pedido));
    return abrir(q);
}

// Changes the situation only; situacao_pedido and nome_arquivo keep what the existing record
// holds.
void marcarPedidoIntegrado(db::Session& s, const db::Value& idPedidoIntegracao) {
    db::Query q(s, "update NORVA_VEN.PEDIDO_INTEGRACAO set situacao_integracao = 'E'"
                   " where id_pedido_integracao = :id_pedido_integracao");
    q.bind("id_pedido_integracao", idPedidoIntegracao).execute();
}

// Call it only after the last item has its id: pedidoPendente no longer accepts an order once it
// has a record here.
void inserirPedidoIntegrado(db::Session& s, std::int64_t pedido) {
    const std::int64_t id = db::ProximoValorSequencia(s, "NORVA_VEN.SQ_PEDIDO_INTEGRACAO");
    db::Query q(s, "insert into NORVA_VEN.PEDIDO_INTEGRACAO (id_pedido_integracao, sequencial_pedido, situacao_pedido,"
                   " situacao_integracao, nome_arquivo) values (:id_pedido_integracao, :sequencial_pedido, 'F', 'E',"
                   " :nome_arquivo)");
    q.bind("id_pedido_integracao", db::Value(static_cast<long long>(id)))
        .bind("sequencial_pedido", chave(pedido))
        .bind("nome_arquivo", db::Value(kNomeArquivoApi))
        .execute();
}

// The type is shared, so the id stored for one order also serves later orders of other customers
// of that type.
void gravarIdTipoCliente(db::Session& s, std::int64_t sequencialTipoCliente, const std::string& id) {
    gravarId(s,
             "update NORVA_FIN.TIPO_CLIENTE set id_integracao_ravex = :id_integracao_ravex"
             " where sequencial_tipo_cliente = :sequencial_tipo_cliente",
             "sequencial_tipo_cliente", chave(sequencialTipoCliente), id);
}

// Expects the code Q_Pedido returns. If the order has a different ship-to customer, storing under
// the ordering customer would leave PONTOREFERENCIAID empty on the next read.
void gravarIdCliente(db::Session& s, std::int64_t codigoCliente, const std::string& id) {
    gravarId(s,
             "update NORVA_FIN.CLIENTE set id_integracao_ravex = :id_integracao_ravex"
             " where codigo_cliente = :codigo_cliente",
             "codigo_cliente", chave(codigoCliente), id);
}

// chaveLugar is a delivery place key or a customer code, depending on localEntrega, and the two
// must agree. The flag has to follow IDENTIFICAUF, not the mere presence of a place, because lugar
// reads the id back by the same test.
void gravarIdUf(db::Session& s, bool localEntrega, const db::Value& chaveLugar, const std::string& id) {
    if (localEntrega)
        gravarId(s,
                 "update NORVA_FIN.LOCAL_ENTREGA set id_uf_ravex = :id_integracao_ravex"
                 " where sequencial_local_entrega = :chave",
                 "chave", chaveLugar, id);
    else
        gravarId(s, "update NORVA_FIN.CLIENTE set id_uf_ravex = :id_integracao_ravex where codigo_cliente = :chave",
                 "chave", chaveLugar, id);
}

// Uses the state's test for the city as well: writing to the other table would leave
// ID_CIDADE_RAVEX empty when the order is read again.
void gravarIdCidade(db::Session& s, bool localEntrega, const db::Value& chaveLugar, const std::string& id) {
    if (localEntrega)
        gravarId(s,
                 "update NORVA_FIN.LOCAL_ENTREGA set id_cidade_ravex = :id_integracao_ravex"
                 " where sequencial_local_entrega = :chave",
                 "chave", chaveLugar, id);
    else
        gravarId(s,
                 "update NORVA_FIN.CLIENTE set id_cidade_ravex = :id_integracao_ravex where codigo_cliente = :chave",
                 "chave", chaveLugar, id);
}

void gravarIdProduto(db::Session& s, std::int64_t sequencialProduto, const std::string& id) {
    gravarId(s,
             "update NORVA_VEN.PRODUTO set id_integracao_ravex = :id_integracao_ravex"
             " where sequencial_produto = :sequencial_produto",
             "sequencial_produto", chave(sequencialProduto), id);
}

// Must be stored before the items are read for sending, since Q_ItemPedido returns this id as
// PED_INTEGRACAO_RAVEX and each item is sent under it.
void gravarIdPedido(db::Session& s, std::int64_t pedido, const std::string& id) {
    gravarId(s,
             "update NORVA_VEN.PEDIDO set id_integracao_ravex = :id_integracao_ravex"
             " where sequencial_pedido = :sequencial_pedido",
             "sequencial_pedido", chave(pedido), id);
}

// Stored item by item: if the third of five fails, the next run finds the first two filled and
// starts at the third.
void gravarIdItemPedido(db::Session& s, std::int64_t sequencialItemPedido, const std::string& id) {
    gravarId(s,
             "update NORVA_VEN.ITEM_PEDIDO set id_integracao_ravex = :id_integracao_ravex"
             " where sequencial_item_pedido = :sequencial_item_pedido",
             "sequencial_item_pedido", chave(sequencialItemPedido), id);
}

bool pedidoPendente(db::Session& s, std::int64_t empresa, std::int64_t pedido) {
    // A company without a PARAMETROS row counts 0. The NOT IN still matters after the equality, in
    // case the configured situation is itself 'C' or 'R'. COALESCE keeps orders with a null
    // SITUACAO_SINTEGRA, which a bare <> would drop. A PEDIDO_INTEGRACAO record excludes the order
    // whatever its situation.
    db::Query q(s, "SELECT COUNT(*) N FROM NORVA_VEN.PEDIDO P"
                   " JOIN NORVA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
                   " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
                   " AND P.FECHADO = 1 AND P.SITUACAO = PA.ROTEIRIZAR_PEDIDOS AND P.SITUACAO NOT IN ('C', 'R')"
                   " AND COALESCE(P.SITUACAO_SINTEGRA, 'N') <> 'B'"
                   " AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.PEDIDO_INTEGRACAO X"
                   " WHERE X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
                   " AND EXISTS (SELECT 1 FROM NORVA_VEN.ITEM_PEDIDO IR WHERE IR.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                   " AND IR.ROTULO IS NULL)");
    q.bind("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa))).bind("SEQUENCIAL_PEDIDO", chave(pedido));
    const db::DataSet d = q.open();
    return !d.empty() && d.at(0, 0).asInt() > 0;
}

} // namespace monitoring::sql
