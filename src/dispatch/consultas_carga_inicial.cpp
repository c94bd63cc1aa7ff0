/*
 * Builds the SQL of the initial load and opens its lists. The two pick lists are read whole and
 * given a cleared tick column in memory; the product statement later reads the picks back through
 * the key lists, so these must be filled before it runs. The customer statement depends on a
 * company and a period instead, and passes through clientesDistintos, which gives it the same
 * columns as the dispatch's customer file.
 */
#include "dispatch/consultas_carga_inicial.h"

#include <string>

#include "console/console.h"
#include "database/query.h"
#include "dispatch/tabelas.h"

namespace dispatch {
namespace {

// The in-memory tick column; the lists are never written back.
db::DataSet comSelecao(db::DataSet data) {
    // The tick column must already be in the result, which is why both pick statements select "0
    // SELECIONADO".
    int c = data.columnIndex(console::kSelecionado);
    for (std::size_t r = 0; r < data.size(); ++r) data.set(r, c, db::Value(0));
    data.first();
    return data;
}

// Address column of the customer's delivery place when it has one, else of
// the customer.
std::string endereco(const std::string& col) {
    // The choice is made once for the whole address, by the place's key, not column by column: a
    // place without a number gives null, never the customer's number beside the place's street.
    return "CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L." + col + " ELSE C." + col + " END";
}

} // namespace

// The inner join leaves out a family with no active group, so each row is a family and group pair
// that can be ticked.
db::DataSet abrirQryProdutos(db::Session& session) {
    const std::string sql = std::string("SELECT G.CODIGO_GRUPO, G.DESCRICAO GRUPO, F.CODIGO_FAMILIA, F.DESCRICAO FAMILIA, "
                                        "0 SELECIONADO FROM ") +
                            tabela::FAMILIA + " F JOIN " + tabela::GRUPO +
                            " G ON G.CODIGO_FAMILIA = F.CODIGO_FAMILIA WHERE G.ATIVO = 1 "
                            "ORDER BY F.CODIGO_FAMILIA, G.CODIGO_GRUPO";
    return comSelecao(db::selectAll(session, sql));
}

// The left joins keep a vehicle whose model, owner or denomination is missing; those cells are
// then null.
db::DataSet abrirQryVeiculos(db::Session& session) {
    const std::string sql =
        std::string("SELECT E.CODIGO_EQUIPAMENTO CODIGO, E.NUMERO_PLACA, E.UF_PLACA, M.DESCRICAO MODELO, "
                    "P.DESCRICAO PROPRIETARIO, D.DESCRICAO DENOMINACAO, E.ID_INTEGRACAO_RAVEX, 0 SELECIONADO FROM ") +
        tabela::EQUIPAMENTO + " E LEFT JOIN " + tabela::MODELO + " M ON M.CODIGO_MODELO = E.CODIGO_MODELO LEFT JOIN " +
        tabela::PROPRIETARIO + " P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO LEFT JOIN " + tabela::DENOMINACAO +
        " D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO "
        "WHERE E.CODIGO_EQUIPAMENTO IS NOT NULL AND E.ATIVO_INATIVO = 'A'";
    return comSelecao(db::selectAll(session, sql));
}

// The two IN tests are independent: ticking family 1 with group 10 and family 2 with group 20 also
// admits a material of family 1 and group 20. The GROUP BY has no aggregate and acts as a
// DISTINCT, so products equal in all the listed columns become one row.
ConsultaRemessa qryCargaInicialProduto(const db::Dialect& d) {
    return {std::string("SELECT R.CODIGO_PRODUTO, R.SEQUENCIAL_LINHA, SUBSTR(R.DESCRICAO, 1, 30) DESCRICAO, "
                        "R.QUANTIDADE_CAIXA, R.PESO_BRUTO, R.PESO_LIQUIDO, "
                        "CASE WHEN R.SITUACAO = 0 THEN 'A' ELSE 'I' END SITUACAO FROM ") +
                tabela::PRODUTO + " R JOIN " + tabela::MATERIAL +
                " M ON R.CODIGO_MATERIAL = M.CODIGO_MATERIAL WHERE R.SITUACAO = 0 AND M.CODIGO_FAMILIA IN " +
                chave(d, kChaveFamilias) + " AND M.CODIGO_GRUPO IN " + chave(d, kChaveGrupos) +
                " GROUP BY R.CODIGO_PRODUTO, R.SEQUENCIAL_LINHA, SUBSTR(R.DESCRICAO, 1, 30), R.QUANTIDADE_CAIXA, "
                "R.PESO_BRUTO, R.PESO_LIQUIDO, R.SITUACAO ORDER BY SUBSTR(R.DESCRICAO, 1, 30), R.CODIGO_PRODUTO",
            {}};
}

// Places are joined by customer, so a customer with three places yields three rows for each order
// before duplicates are removed. Blank streets and numbers become null, as clientesDistintos
// expects. The COALESCE around the status and the state keeps rows where they are null, since a
// comparison with null would drop them.
ConsultaRemessa qCargaInicialCliente(const db::Dialect& d, std::int64_t empresa, const db::DateTime& inicial,
                                     const db::DateTime& final_) {
    // The settings are left joined: a company without a row there compares null with 'F', which is
    // not true, and so uses the issue date.
    const std::string dataPedido =
        "CASE WHEN PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' THEN P.DATA_FATURAMENTO ELSE P.DATA_EMISSAO END";
    // The customer's own coordinates come first; the place's fill in only
    // where the customer has none.
    std::string base =
        "SELECT C.CODIGO_CLIENTE, SUBSTR(" + semCedilha("C.RAZAO_SOCIAL") + ", 1, 30) RAZAO_SOCIAL, NULLIF(TRIM(" +
        semCedilha(endereco("ENDERECO")) + "), '') RUA, NULLIF(TRIM(" + endereco("NUMERO") + "), '') NUM, SUBSTR(" +
        endereco("CIDADE") + ", 1, 30) MUNICIPIO, SUBSTR(" + endereco("BAIRRO") + ", 1, 30) BAIRRO, " +
        endereco("UF") + " ESTADO, SUBSTR(" + d.routine("NORVA.SO_NUMERO") + "(" + endereco("CEP") +
        "), 1, 10) CEP, SUBSTR(TP.CODIGO, 1, 5) CANAL, CASE WHEN C.SITUACAO = 'A' THEN '0' ELSE '1' END SITUACAO, "
        "SUBSTR(COALESCE(C.LATITUDE, L.LATITUDE), 1, 10) LATITUDE, SUBSTR(COALESCE(C.LONGITUDE, L.LONGITUDE), 1, 10) "
        "LONGITUDE, SUBSTR(REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', ''), 1, 14) CNPJ FROM " +
        tabela::PEDIDO + " P LEFT JOIN " + tabela::PARAMETROS + " PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA JOIN " +
        tabela::CLIENTE + " C ON COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) = C.CODIGO_CLIENTE LEFT JOIN " +
        tabela::LOCAL_ENTREGA + " L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE LEFT JOIN " + tabela::TIPO_CADASTRO +
        " TP ON TP.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND "
        "COALESCE(P.SITUACAO, ' ') <> 'C' AND " +
        dataPedido + " BETWEEN :DATA_FATURAMENTO_INICIAL AND :DATA_FATURAMENTO_FINAL AND COALESCE(UPPER(" +
        endereco("UF") + "), ' ') <> 'EX'";
    // The wrapper removes the repeats left by a customer's several orders. The parameters keep
    // their names inside the subquery, so they are set on the finished statement.
    ConsultaRemessa c{clientesDistintos(base), {}};
    c.set("CODIGO_EMPRESA", db::Value(static_cast<long long>(empresa)));
    c.set("DATA_FATURAMENTO_INICIAL", db::Value(inicial));
    c.set("DATA_FATURAMENTO_FINAL", db::Value(final_));
    return c;
}

// No tick column is added here, since customers are not picked row by row.
db::DataSet abrirQCargaInicialCliente(db::Session& session, const ConsultaRemessa& consulta) {
    db::DataSet data = db::selectAll(session, consulta.sql, consulta.params);
    data.first();
    return data;
}

} // namespace dispatch
