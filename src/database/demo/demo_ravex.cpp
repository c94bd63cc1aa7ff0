// Ravex invoiced trips in the demo: the electronic invoices of the manifests
// of the companies monitored by Ravex get their items (one per order item,
// by unit or by the kilogram), and the customers of those manifests are
// reference points Ravex already knows, so that a trip with its deliveries,
// invoices and items can be sent to the providers' simulator.
#include "database/demo/demo_internal.h"
#include "database/query.h"

namespace db::demo {

void loadRavexTrips(Context& c) {
    Session& s = c.session;
    constexpr const char* kRavex =
        "SELECT NF.ID_NOTA_FISCAL FROM NORVA_NFE.NOTA_FISCAL NF"
        " JOIN NORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = NF.CODIGO_EMPRESA AND PAR.LAYOUT_INTEGRACAO = 'X'";
    // Items numbered in invoice and order item order, the same on every engine.
    executeSql(s, std::string("INSERT INTO NORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, SEQUENCIAL_PRODUTO,"
                              " CODIGO_PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR_UNITARIO)"
                              " SELECT ROW_NUMBER() OVER (ORDER BY NF.ID_NOTA_FISCAL, IP.SEQUENCIAL_ITEM_PEDIDO),"
                              " NF.ID_NOTA_FISCAL, IP.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO,"
                              " CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(PR.CODIGO_UNIDADE_MEDIDA, 'UN')"
                              " ELSE 'KG' END, IP.QUANTIDADE, IP.VALOR_UNITARIO"
                              " FROM NORVA_NFE.NOTA_FISCAL NF"
                              " JOIN NORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO"
                              " JOIN NORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"
                              " WHERE NF.ID_NOTA_FISCAL IN (") +
                      kRavex + ") ORDER BY NF.ID_NOTA_FISCAL, IP.SEQUENCIAL_ITEM_PEDIDO");
    executeSql(s, std::string("UPDATE NORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 'PR-' || CODIGO_CLIENTE"
                              " WHERE ID_INTEGRACAO_RAVEX IS NULL AND CODIGO_CLIENTE IN"
                              " (SELECT COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) FROM NORVA_VEN.PEDIDO P"
                              " JOIN NORVA_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                              " WHERE NF.ID_NOTA_FISCAL IN (") +
                      kRavex + "))");
}

} // namespace db::demo
