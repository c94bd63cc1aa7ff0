// Trafegus trips in the demo: the manifests of the companies monitored by
// Trafegus get a carrier, every other one a truck helper, and two in three
// of the invoiced ones a transport document (CT-e) per customer covering
// that customer's invoices, so the trip document shows places with and
// without CT-es.
#include "database/demo/demo_internal.h"
#include "database/query.h"

namespace db::demo {

void loadTrafegusTrips(Context& c) {
    Session& s = c.session;
    executeSql(s, "UPDATE NORVA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 1 + SEQUENCIAL_ROMANEIO % 3,"
                  " CODIGO_ENTREGADOR = CASE WHEN SEQUENCIAL_ROMANEIO % 2 = 0 THEN 9 + SEQUENCIAL_ROMANEIO % 4 END"
                  " WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM NORVA_VEN.PARAMETROS"
                  " WHERE LAYOUT_INTEGRACAO = 'T')");
    const DataSet grupos = selectAll(
        s, "SELECT NS.CODIGO_EMPRESA, NS.SEQUENCIAL_ROMANEIO, P.CODIGO_CLIENTE, MIN(NS.DATA_EMISSAO) DATA_EMISSAO,"
           " SUM(NS.VALOR_TOTAL) VALOR"
           " FROM NORVA_MAT.NOTA_SAIDA NS JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
           " JOIN NORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = NS.CODIGO_EMPRESA AND PAR.LAYOUT_INTEGRACAO = 'T'"
           " WHERE NS.SEQUENCIAL_ROMANEIO % 3 <> 0"
           " GROUP BY NS.CODIGO_EMPRESA, NS.SEQUENCIAL_ROMANEIO, P.CODIGO_CLIENTE"
           " ORDER BY NS.SEQUENCIAL_ROMANEIO, P.CODIGO_CLIENTE");
    Insert cte(s, "NORVA_FIS.CTE",
               {"ID_CTE", "CODIGO_EMPRESA", "NUMERO_DOCUMENTO", "SERIE", "DATA_EMISSAO",
                "VALOR_PRESTACAO_SERVICO_TOTAL", "SITUACAO", "CODIGO_CLIENTE"});
    Insert viagem(s, "NORVA_FIS.CTE_VIAGEM", {"ID_CTE_VIAGEM", "ID_CTE", "SEQUENCIAL_ROMANEIO"});
    // Every link gets its key here, in invoice order, so that each engine
    // holds the same rows (none numbers a missing key by itself).
    Query notas(s, "SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.SEQUENCIAL_PEDIDO"
                   " FROM NORVA_MAT.NOTA_SAIDA NS JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
                   " WHERE NS.SEQUENCIAL_ROMANEIO = :ROMANEIO AND P.CODIGO_CLIENTE = :CLIENTE"
                   " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA");
    Insert link(s, "NORVA_FIS.CTE_VIAGEM_PEDIDO",
                {"ID_CTE_VIAGEM_PEDIDO", "ID_CTE_VIAGEM", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PEDIDO"});
    std::int64_t links = 0;
    for (std::size_t i = 0; i < grupos.size(); ++i) {
        const auto id = static_cast<std::int64_t>(i + 1);
        // Freight of 3 to 6 per cent of the goods; one in ten documents cancelled.
        const double frete = static_cast<double>(static_cast<long long>(
                                 grupos.at(i, "VALOR").asDouble() * c.rng.real(0.03, 0.06) * 100)) /
                             100;
        cte.row({id, grupos.at(i, "CODIGO_EMPRESA"), std::to_string(70000 + id), "1", grupos.at(i, "DATA_EMISSAO"),
                 frete, c.rng.chance(0.1) ? "C" : "A", grupos.at(i, "CODIGO_CLIENTE")});
        viagem.row({id, id, grupos.at(i, "SEQUENCIAL_ROMANEIO")});
        notas.bind("ROMANEIO", grupos.at(i, "SEQUENCIAL_ROMANEIO")).bind("CLIENTE", grupos.at(i, "CODIGO_CLIENTE"));
        const DataSet linked = notas.open();
        notas.reset();
        for (std::size_t n = 0; n < linked.size(); ++n) link.row({++links, id, linked.at(n, 0), linked.at(n, 1)});
    }
}

} // namespace db::demo
