// NORVA_VEN.PKG_ROMANEIO on the embedded engine: stop sequencing of a freshly
// imported manifest and the undo of a route import.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "database/embedded/routines_internal.h"
#include "database/error.h"
#include "database/query.h"
#include "database/session.h"
#include "database/transaction.h"

namespace db::routines {
namespace {

Value argument(const std::vector<Value>& args, const char* routine) {
    if (args.size() != 1) throw Error(std::string("PLS-00306: wrong number or types of arguments in call to ") + routine);
    return args[0];
}

// Puts the stops of one manifest into their final sequence. The planner
// gives one of the two orders: Roadnet the delivery order (every stop has
// ORDEM_ENTREGA), PathFind and the others the loading order (the order's
// latest route-order link, else the order's own loading order, else its
// number). The missing one is derived from it, since a planner loads the last
// delivery first; then one rule sets the loading order for every planner:
// the reverse of delivery, or the delivery order itself when the manifest is
// loaded for cross-docking. Both end numbered 1..n.
void ajustaSequenciaPedidos(Session& s, const std::vector<Value>& args) {
    Value manifest = argument(args, "AJUSTA_SEQUENCIA_PEDIDOS");
    if (manifest.isNull()) return;
    Transaction t(s);
    auto flag = selectAll(s,
                          "SELECT COALESCE(CROSS_DOCKING, 0) FROM NORVA_VEN.ROMANEIO "
                          "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                          {{"ROMANEIO", manifest}});
    const bool crossDocking = flag.size() > 0 && flag.at(0, 0).asDouble() == 1;
    auto stops = selectAll(
        s,
        "SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_ENTREGA, "
        "       COALESCE((SELECT L.ORDEM_CARREGAMENTO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
        "                  WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
        "                  ORDER BY L.ID_RETORNO_ROTEIRIZADOR_PEDIDO DESC LIMIT 1), P.ORDEM_CARREGAMENTO) CARGA "
        "  FROM NORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO "
        " ORDER BY CASE WHEN CARGA IS NULL THEN 1 ELSE 0 END, CARGA, P.SEQUENCIAL_PEDIDO",
        {{"ROMANEIO", manifest}});
    const std::size_t n = stops.size();
    bool plannerGaveDelivery = n > 0;
    for (std::size_t i = 0; i < n; ++i)
        if (stops.at(i, "ORDEM_ENTREGA").isNull()) plannerGaveDelivery = false;

    // (delivery position, order); the rows come in the planner's loading order.
    std::vector<std::pair<std::int64_t, std::int64_t>> delivery;
    if (plannerGaveDelivery) {
        std::vector<std::pair<double, std::int64_t>> byDelivery;
        for (std::size_t i = 0; i < n; ++i)
            byDelivery.emplace_back(stops.at(i, "ORDEM_ENTREGA").asDouble(),
                                    stops.at(i, "SEQUENCIAL_PEDIDO").asInt());
        std::sort(byDelivery.begin(), byDelivery.end());
        for (std::size_t i = 0; i < n; ++i)
            delivery.emplace_back(static_cast<std::int64_t>(i + 1), byDelivery[i].second);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            delivery.emplace_back(static_cast<std::int64_t>(n - i), stops.at(i, "SEQUENCIAL_PEDIDO").asInt());
    }

    Query update(s, "UPDATE NORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :CARGA, ORDEM_ENTREGA = :ENTREGA "
                    "WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
    for (const auto& [deliveryPos, order] : delivery) {
        const std::int64_t loading = crossDocking ? deliveryPos : static_cast<std::int64_t>(n) + 1 - deliveryPos;
        update.bind("CARGA", loading).bind("ENTREGA", deliveryPos).bind("PEDIDO", order);
        update.execute();
        update.reset();
    }
    t.commit();
}

std::string joinNumbers(const std::set<std::int64_t>& numbers) {
    std::string out;
    for (auto n : numbers) out += (out.empty() ? "" : ", ") + std::to_string(n);
    return out;
}

using Params = std::vector<std::pair<std::string, Value>>;

std::set<std::int64_t> numbersOf(Session& s, std::string_view sql, const Params& params) {
    auto ds = selectAll(s, sql, params);
    std::set<std::int64_t> out;
    for (std::size_t i = 0; i < ds.size(); ++i)
        if (!ds.at(i, 0).isNull()) out.insert(ds.at(i, 0).asInt());
    return out;
}

bool any(Session& s, std::string_view sql, const Params& params) { return selectAll(s, sql, params).size() > 0; }

// Why the import's manifests cannot be undone; empty when they can.
std::vector<std::string> refusalReasons(Session& s, const Value& id, const std::set<std::int64_t>& manifests) {
    std::set<std::int64_t> loading, invoiced, foreign;
    for (auto m : manifests) {
        const Params p{{"ROMANEIO", m}};
        if (any(s,
                "SELECT 1 FROM NORVA_VEN.PEDIDO P JOIN NORVA_VEN.ITEM_PEDIDO I "
                "ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO JOIN NORVA_VEN.ITEM_PEDIDO_LOTE L "
                "ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO LIMIT 1",
                p))
            loading.insert(m);
        if (any(s,
                "SELECT 1 FROM NORVA_MAT.NOTA_SAIDA N WHERE COALESCE(N.SITUACAO, 'A') <> 'C' AND "
                "(N.SEQUENCIAL_ROMANEIO = :ROMANEIO OR N.SEQUENCIAL_PEDIDO IN (SELECT P.SEQUENCIAL_PEDIDO "
                "FROM NORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO)) LIMIT 1",
                p))
            invoiced.insert(m);
        // Orders of other imports, or put on the manifest by hand, would lose
        // their manifest with it.
        if (any(s,
                "SELECT 1 FROM NORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO AND NOT EXISTS "
                "(SELECT 1 FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L WHERE L.SEQUENCIAL_PEDIDO = "
                "P.SEQUENCIAL_PEDIDO AND L.ID_RETORNO_ROTEIRIZADOR = :ID) LIMIT 1",
                {{"ROMANEIO", m}, {"ID", id}}))
            foreign.insert(m);
    }
    std::vector<std::string> reasons;
    if (!loading.empty()) reasons.push_back("Romaneio(s) " + joinNumbers(loading) + " com o carregamento já iniciado.");
    if (!invoiced.empty()) reasons.push_back("Romaneio(s) " + joinNumbers(invoiced) + " já faturado(s).");
    if (!foreign.empty())
        reasons.push_back("Romaneio(s) " + joinNumbers(foreign) + " com pedidos que não pertencem a esta importação.");
    return reasons;
}

// The inconsistencies of an import's routes that left no manifest (the
// Visilog route without a plate, on a number it took but never wrote; a
// route whose every stop was refused, its manifest deleted again). Nothing
// in those rows names the import, so they are the company's rows of the
// import's day whose manifest number names no manifest and lies between the
// manifests of the company's imports before and after this one.
void deleteOrphanInconsistencies(Session& s, const Value& id) {
    const auto record = selectAll(s,
                                  "SELECT CODIGO_EMPRESA, DATA_IMPORTACAO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR "
                                  "WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                                  {{"ID", id}});
    if (record.size() == 0) return;
    const Value empresa = record.at(0, 0), data = record.at(0, 1);
    auto bound = [&](const char* aggregate, const char* side) {
        const auto d = selectAll(s,
                                 std::string("SELECT ") + aggregate +
                                     "(R.SEQUENCIAL_ROMANEIO) FROM NORVA_VEN.ROMANEIO R "
                                     "JOIN NORVA_VEN.RETORNO_ROTEIRIZADOR T "
                                     "ON T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR "
                                     "WHERE T.CODIGO_EMPRESA = :EMPRESA AND T.ID_RETORNO_ROTEIRIZADOR " +
                                     side + " :ID",
                                 {{"EMPRESA", empresa}, {"ID", id}});
        return d.size() == 0 ? Value() : d.at(0, 0);
    };
    const Value below = bound("MAX", "<"), above = bound("MIN", ">");
    const auto& d = s.dialect();
    executeSql(s,
               "DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE CODIGO_EMPRESA = :EMPRESA AND " +
                   d.truncDay("DATA_IMPORTACAO") + " = " + d.truncDay(":DATA") +
                   " AND SEQUENCIAL_ROMANEIO IS NOT NULL"
                   " AND (:ABAIXO IS NULL OR SEQUENCIAL_ROMANEIO > :ABAIXO)"
                   " AND (:ACIMA IS NULL OR SEQUENCIAL_ROMANEIO < :ACIMA)"
                   " AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.ROMANEIO R"
                   " WHERE R.SEQUENCIAL_ROMANEIO = RETORNO_ROTEIRIZADOR_INCONSIS.SEQUENCIAL_ROMANEIO)",
               {{"EMPRESA", empresa}, {"DATA", data}, {"ABAIXO", below}, {"ACIMA", above}});
}

// Undoes a route import in one transaction: releases its orders (they go
// back to the sent list), deletes its trip expenses, inconsistencies,
// route-order links, manifests and the return record. Refuses, keeping the
// record with the reason in INCONSISTENCIAS, when a manifest has started
// loading, was invoiced, or holds orders of someone else.
// An order's monitoring route (ROTA_MONITORAMENTO_*) is cleared only when
// this import wrote it: the monitoring variant of the PathFind file keeps its
// route on the route-order link, and the order still holds that route. A
// standard import never wrote those columns, so their values stay.
void desfazerRoteirizados(Session& s, const std::vector<Value>& args) {
    const Value id = argument(args, "DESFAZER_ROTEIRIZADOS");
    Transaction t(s);
    if (!any(s, "SELECT 1 FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = :ID", {{"ID", id}}))
        throw Error("ORA-20001: Retorno do roteirizador " + id.asString() + " não encontrado.");

    // The import's manifests: those it created (also the ones that placed no
    // order) and, for imports recorded before manifests carried their import,
    // those its orders were put on.
    const auto manifests = numbersOf(s,
                                     "SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO "
                                     "WHERE ID_RETORNO_ROTEIRIZADOR = :ID "
                                     "UNION SELECT P.SEQUENCIAL_ROMANEIO FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                                     "JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO "
                                     "WHERE L.ID_RETORNO_ROTEIRIZADOR = :ID AND P.SEQUENCIAL_ROMANEIO IS NOT NULL",
                                     {{"ID", id}});

    const auto reasons = refusalReasons(s, id, manifests);
    if (!reasons.empty()) {
        std::string text = "A rota não pode ser desfeita:";
        for (const auto& r : reasons) text += "\r\n" + r;
        executeSql(s, "UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = :MOTIVO "
                      "WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                   {{"MOTIVO", text}, {"ID", id}});
        t.commit();
        return;
    }

    Query monitoring(s, "UPDATE NORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = NULL, ROTA_MONITORAMENTO_CODIGO = NULL, "
                        "ROTA_MONITORAMENTO_POI = NULL WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND EXISTS "
                        "(SELECT 1 FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                        "WHERE L.ID_RETORNO_ROTEIRIZADOR = :ID AND L.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO "
                        "AND L.CODIGO_ROTA_VISILOG = PEDIDO.ROTA_MONITORAMENTO_ID)");
    Query release(s, "UPDATE NORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL, "
                     "ORDEM_ENTREGA = NULL, USUARIO_INCLUSAO_ROMANEIO = NULL, DATA_INCLUSAO_ROMANEIO = NULL "
                     "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
    Query expenseItems(s, "DELETE FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA WHERE SEQUENCIAL_CONTROLE IN "
                          "(SELECT SEQUENCIAL_CONTROLE FROM NORVA_FRO.LANCAMENTO_DESPESA "
                          "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO)");
    Query expenses(s, "DELETE FROM NORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
    Query inconsistencies(s, "DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
    Query manifest(s, "DELETE FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
    for (auto m : manifests) {
        monitoring.bind("ROMANEIO", m).bind("ID", id).execute();
        monitoring.reset();
        for (Query* q : {&release, &expenseItems, &expenses, &inconsistencies, &manifest}) {
            q->bind("ROMANEIO", m).execute();
            q->reset();
        }
    }
    deleteOrphanInconsistencies(s, id);
    executeSql(s, "DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
               {{"ID", id}});
    executeSql(s, "DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = :ID", {{"ID", id}});
    t.commit();
}

} // namespace

void installManifestPackage(Session& session) {
    session.registerProcedure("NORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS", ajustaSequenciaPedidos);
    session.registerProcedure("NORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", desfazerRoteirizados);
}

} // namespace db::routines
