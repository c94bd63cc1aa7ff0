/*
 * Reads what the monitoring service needs about one invoiced trip and stores the ids it gives
 * back. The four Q_ functions run joined queries that share one manifest filter, then fill in
 * values the SQL leaves as placeholders, such as row numbers and the end estimate. The gravar and
 * limpar functions each run a single UPDATE through one helper. The two halves meet in the id
 * columns: the invoice query returns the trip and delivery ids stored on the manifest and the
 * order, so those must be written before it runs for its rows to carry them.
 */
#include "monitoring/ravex_viagem_sql.h"

#include <string>

#include "database/query.h"
#include "database/session.h"

namespace monitoring::sql {
namespace {

// std::int64_t is long on some platforms and long long on others; the cast makes the same Value
// constructor apply on both.
db::Value chave(std::int64_t v) { return db::Value(static_cast<long long>(v)); }

// A manifest of the company (any company when 0) that is not cancelled. The
// situation is compared whatever its case, and a manifest without one is
// not cancelled.
constexpr const char* kFiltroRomaneio =
    " WHERE (:CODIGO_EMPRESA = 0 OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA)"
    " AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND UPPER(COALESCE(R.SITUACAO, ' ')) <> 'C'";

// Runs a query that ends in kFiltroRomaneio, so the SQL must alias the manifest table as R and
// hold no placeholder beyond the two bound here. Company 0 makes the first half of the filter true
// for every row, leaving the manifest number to decide.
db::DataSet doRomaneio(db::Session& s, const std::string& sql, std::int64_t empresa, std::int64_t romaneio) {
    db::Query q(s, sql);
    q.bind("CODIGO_EMPRESA", chave(empresa)).bind("SEQUENCIAL_ROMANEIO", chave(romaneio));
    db::DataSet d = q.open();
    d.first();
    return d;
}

// Row numbers from 1 in the order the rows came.
void numerar(db::DataSet& d, const char* coluna) {
    // Overwrites a column that the SELECT must already list, as with its constant 0. Three rows
    // get 1, 2 and 3; an empty set is left alone. The numbers mean something only if the query has
    // an ORDER BY.
    for (std::size_t i = 0; i < d.size(); ++i) d.set(i, coluna, db::Value(static_cast<long long>(i + 1)));
}

// Builds a subquery tied to the outer R row, so adding up several invoices does not multiply the
// manifest row as a join would. Invoices of 100 and 250 give 350; a manifest without invoices
// gives null, not 0. Both arguments become SQL text and are not bound, so pass only fixed names.
std::string somaNotasSaida(const char* coluna, const char* alias) {
    return std::string("(SELECT SUM(NS.") + coluna +
           ") FROM NORVA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) " + alias;
}

// The statement must name its new value :ID and its key exactly as chaveNome, since both are bound
// by name. A null id is bound like any other value and empties the column.
void atualizar(db::Session& s, const char* sql, const char* chaveNome, const db::Value& valorChave,
               const db::Value& id) {
    db::Query q(s, sql);
    q.bind("ID", id).bind(chaveNome, valorChave).execute();
}

} // namespace

db::DataSet Q_ViagemFaturada(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    // A missing vehicle, owner or parameter row leaves its ids null, while a missing company row
    // drops the trip. One returned invoice on any order of the manifest is enough to exclude the
    // whole trip. A manifest with no stored id reads '0' in ID_MONITORAMENTO, and a null
    // transshipment flag counts as 0.
    const std::string sql =
        "SELECT R.SEQUENCIAL_ROMANEIO IDENTIFICADOR, R.DATA_SAIDA ESTIMATIVAINICIO, R.DATA_SAIDA ESTIMATIVAFIM,"
        " 0 TEMPERATURAMINIMA, 0 TEMPERATURAMAXIMA, 'DIS' TIPO, " +
        somaNotasSaida("PESO_BRUTO", "PESOBRUTOTOTAL") + ", " + somaNotasSaida("PESO_LIQUIDO", "PESOLIQUIDOTOTAL") +
        ", " + somaNotasSaida("VALOR_TOTAL", "VALOR") + ", " +
        somaNotasSaida("QUANTIDADE_VOLUMES", "QUANTIDADECAIXAS") +
        ", R.KM_FINAL KMESTIMADO, 0 POSSUEMORDEMESPECIAL, 0 DIVISAOEMPRESARIAL, 0 ORIGEMID, 0 DESTINOID,"
        " 0 TABELAFRETEID, 0 MOTORISTAID, 0 VIAGEMPLANEJADAID, 0 PROJETOID, PAR.ID_EMBARCADOR_RAVEX,"
        " PAR.ID_EMPRESA_RAVEX UNIDADEID, PRO.ID_INTEGRACAO_RAVEX COOPERATIVAID,"
        " PRO.ID_INTEGRACAO_RAVEX TRANSPORTADORAID, EQ.ID_INTEGRACAO_RAVEX VEICULOID,"
        " COALESCE(R.ID_VIAGEM_MONITORAMENTO, '0') ID_MONITORAMENTO"
        " FROM NORVA_VEN.ROMANEIO R"
        " JOIN NORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
        " LEFT JOIN NORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO"
        " LEFT JOIN NORVA_FRO.PROPRIETARIO PRO ON PRO.CODIGO_PROPRIETARIO = EQ.CODIGO_PROPRIETARIO"
        " LEFT JOIN NORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = R.CODIGO_EMPRESA" +
        std::string(kFiltroRomaneio) +
        " AND COALESCE(R.TRANSBORDO_CARGA, 0) = 0"
        " AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.PEDIDO P"
        " JOIN NORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
        " JOIN NORVA_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
        " WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)";
    db::DataSet d = doRomaneio(s, sql, empresa, romaneio);
    // The end estimate is the departure plus one day.
    for (std::size_t i = 0; i < d.size(); ++i) {
        const db::Value& saida = d.at(i, "ESTIMATIVAINICIO");
        // Without a departure the end estimate stays null too, because both columns select the
        // same field.
        if (saida.isNull()) continue;
        // A departure at 10:00 gives an end at 10:00 the next day. Text that does not parse leaves
        // the end equal to the departure.
        if (auto t = db::DateTime::parseIso(saida.asString())) d.set(i, "ESTIMATIVAFIM", db::Value(t->addDays(1)));
    }
    return d;
}

// City and district come from the delivery place as soon as one is found, but latitude and
// longitude each fall back to the customer when the place has none. The concatenation comes from
// the session's dialect because its syntax differs between databases.
db::DataSet Q_Entregas(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    // The delivery goes to the order's shipping customer when it has one,
    // at its delivery place when it has one.
    db::DataSet d = doRomaneio(
        s,
        std::string("SELECT 0 SEQUENCIA, 1 QUANTIDADEESTIMADANOTASFISCAIS,"
                    " COALESCE(LE.LATITUDE, C.LATITUDE) LATITUDE, COALESCE(LE.LONGITUDE, C.LONGITUDE) LONGITUDE,"
                    " NULL DATAESTIMADAINICIOENTREGA, NULL DATAESTIMADAFIMENTREGA,"
                    " (SELECT SUM(NS.PESO_BRUTO) FROM NORVA_MAT.NOTA_SAIDA NS"
                    " WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) PESO_BRUTO,"
                    " (SELECT SUM(NS.PESO_LIQUIDO) FROM NORVA_MAT.NOTA_SAIDA NS"
                    " WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) PESO_LIQUIDO,"
                    " 0 CUBAGEM, TC.DESCRICAO TIPOCLIENTE,"
                    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN " +
                    s.dialect().concat({"C.CIDADE", "'/'", "C.UF"}) + " ELSE " +
                    s.dialect().concat({"LE.CIDADE", "'/'", "LE.UF"}) +
                    " END CIDADE,"
                    " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.BAIRRO ELSE LE.BAIRRO END BAIRRO,"
                    " C.ID_INTEGRACAO_RAVEX PONTOREFERENCIAID, NULL AGENDAMENTODATAHORA, P.SEQUENCIAL_PEDIDO,"
                    " P.ID_ENTREGA_MONITORAMENTO"
                    " FROM NORVA_VEN.ROMANEIO R"
                    " JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
                    " JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)"
                    " LEFT JOIN NORVA_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE"
                    " LEFT JOIN NORVA_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA") +
            kFiltroRomaneio + " ORDER BY P.ORDEM_CARREGAMENTO DESC, P.SEQUENCIAL_PEDIDO",
        empresa, romaneio);
    // Loading orders 3, 2, 1 become 1, 2, 3, so the order with the highest loading position is
    // delivery 1. The order key breaks ties, which keeps the numbering repeatable.
    numerar(d, "SEQUENCIA");
    return d;
}

// An outgoing note without an electronic invoice in situation 'A' yields no row. With active CT-e
// ids 40 and 57 and an inactive 61, the subquery picks 57; with none it gives null, so the CT-e
// number is null and its value 0. NUMEROPEDIDO carries the id saved by gravarEntregaMonitoramento,
// and ID_NOTA_FISCAL is the key Q_ItensNotasFiscais takes.
db::DataSet Q_NotasFiscais(db::Session& s, std::int64_t empresa, std::int64_t romaneio) {
    // The invoice's active CT-e, when it has one (the latest, should there
    // be several).
    return doRomaneio(
        s,
        std::string("SELECT 1 SEQUENCIA, 'E' TIPOOCORRENCIA, NF.NUMERO, NF.SERIE, NS.PESO_BRUTO PESOBRUTO,"
                    " NS.PESO_LIQUIDO PESOLIQUIDO, NS.VALOR_TOTAL VALOR, NS.QUANTIDADE_VOLUMES QUANTIDADECAIXAS,"
                    " CT.NUMERO_DOCUMENTO NUMEROCTE, CT.DATA_EMISSAO DATAEMISSAOCTE,"
                    " COALESCE(CT.VALOR_PRESTACAO_SERVICO_TOTAL, 0) VALORCTE, PAR.ID_EMBARCADOR_RAVEX REMETENDEID,"
                    " NS.QUANTIDADE_VOLUMES QUANTIDADEESTIMADAITENS, R.ID_VIAGEM_MONITORAMENTO,"
                    " NS.SEQUENCIAL_NOTA_SAIDA, P.ID_ENTREGA_MONITORAMENTO NUMEROPEDIDO,"
                    " NF.ID_INTEGRACAO_MONITORAMENTO ID_MONITORAMENTO_NOTA, NF.ID_NOTA_FISCAL"
                    " FROM NORVA_VEN.ROMANEIO R"
                    " JOIN NORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
                    " JOIN NORVA_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
                    " AND NF.SITUACAO = 'A'"
                    " LEFT JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
                    " LEFT JOIN NORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
                    " LEFT JOIN NORVA_FIS.CTE CT ON CT.ID_CTE = (SELECT MAX(CA.ID_CTE)"
                    " FROM NORVA_FIS.CTE_VIAGEM_PEDIDO VP"
                    " JOIN NORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM"
                    " JOIN NORVA_FIS.CTE CA ON CA.ID_CTE = V.ID_CTE AND CA.SITUACAO = 'A'"
                    " WHERE VP.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)") +
            kFiltroRomaneio + " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, NF.ID_NOTA_FISCAL",
        empresa, romaneio);
}

// The manifest comes before the company here, the reverse of the other queries; both are integers,
// so swapped arguments still compile. The manifest filter applies as well as the invoice key, so
// an invoice of another or a cancelled manifest returns no items. Twelve KG weigh 12, and 5 units
// of a 2.5 product weigh 12.5; outside KG, an item with no product row has a null weight.
db::DataSet Q_ItensNotasFiscais(db::Session& s, const db::Value& idNotaFiscal, std::int64_t romaneio,
                                std::int64_t empresa) {
    // Weights: a kilogram item weighs its quantity, any other its quantity
    // times the product's gross weight.
    db::Query q(s, std::string("SELECT 0 SEQUENCIA, 0 PRIORIDADE, I.CODIGO_PRODUTO REFERENCIAITEM,"
                               " I.DESCRICAO DESCRICAOITEM, I.UNIDADE, I.VALOR_UNITARIO VALORUNITARIO, I.QUANTIDADE,"
                               " CASE WHEN UPPER(I.UNIDADE) = 'KG' THEN I.QUANTIDADE"
                               " ELSE I.QUANTIDADE * PR.PESO_BRUTO END PESOBRUTO,"
                               " CASE WHEN UPPER(I.UNIDADE) = 'KG' THEN I.QUANTIDADE"
                               " ELSE I.QUANTIDADE * PR.PESO_BRUTO END PESOLIQUIDO,"
                               " I.ID_ITEM_NOTA, I.ID_INTEGRACAO_MONITORAMENTO, I.ID_NOTA_FISCAL,"
                               " PR.ID_INTEGRACAO_RAVEX PRODUTOID"
                               " FROM NORVA_NFE.ITEM_NOTA I"
                               " JOIN NORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
                               " JOIN NORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA"
                               " JOIN NORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
                               " LEFT JOIN NORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO") +
                   kFiltroRomaneio + " AND I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL" +
                   " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, I.ID_ITEM_NOTA");
    // The third placeholder is why this query does its own binding instead of going through
    // doRomaneio.
    q.bind("CODIGO_EMPRESA", chave(empresa))
        .bind("SEQUENCIAL_ROMANEIO", chave(romaneio))
        .bind("ID_NOTA_FISCAL", idNotaFiscal);
    db::DataSet d = q.open();
    numerar(d, "SEQUENCIA");
    numerar(d, "PRIORIDADE");
    d.first();
    return d;
}

// Q_ViagemFaturada reads this id back as ID_MONITORAMENTO; after a null is stored it reads '0'
// again.
void gravarViagemMonitoramento(db::Session& s, std::int64_t romaneio, const db::Value& id) {
    atualizar(s,
              "UPDATE NORVA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = :ID"
              " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
              "SEQUENCIAL_ROMANEIO", chave(romaneio), id);
}

// The id is kept per order, so the invoices of one order all show the same one in Q_NotasFiscais.
void gravarEntregaMonitoramento(db::Session& s, const db::Value& pedido, const db::Value& id) {
    atualizar(s, "UPDATE NORVA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = :ID WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
              "SEQUENCIAL_PEDIDO", pedido, id);
}

// Touches the invoice row alone; the ids of its items are kept in their own table and change
// through the two functions below.
void gravarNotaMonitoramento(db::Session& s, const db::Value& idNotaFiscal, const db::Value& id) {
    atualizar(s,
              "UPDATE NORVA_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL",
              "ID_NOTA_FISCAL", idNotaFiscal, id);
}

void gravarItemNotaMonitoramento(db::Session& s, const db::Value& idItemNota, const db::Value& id) {
    atualizar(s, "UPDATE NORVA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_ITEM_NOTA = :ID_ITEM_NOTA",
              "ID_ITEM_NOTA", idItemNota, id);
}

// Keyed by the invoice rather than the item, so one statement empties all its items. The invoice's
// own id stays until gravarNotaMonitoramento is called with null.
void limparItensNotaMonitoramento(db::Session& s, const db::Value& idNotaFiscal) {
    atualizar(s,
              "UPDATE NORVA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL",
              "ID_NOTA_FISCAL", idNotaFiscal, db::Value());
}

} // namespace monitoring::sql
