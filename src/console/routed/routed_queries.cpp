/*
 * Builds and runs the SQL for the list of route imports, the manifests and orders of one import,
 * the cross-docking switch and a manifest's map. The functions keep no state between calls: each
 * binds its arguments to a statement on the caller's session, and the readers return the rows or a
 * filled map. The loading order ties them together, since the cross-docking functions rewrite it
 * while the order list and the map sort by it. Both of those writers change the manifest's flag
 * and its orders' numbers in one transaction, with the commit as the last step.
 */
#include "console/routed/routed_queries.h"

#include <vector>

#include "database/query.h"
#include "database/transaction.h"

namespace routed {

namespace {

// Shared by the period list and the single lookup so that both return the same columns. The text
// ends in a space because each caller appends its own WHERE clause. A SITUACAO other than P or F
// gives a null SITUACAODESC, as the CASE has no ELSE.
const char* const kRetornoColumns =
    "SELECT R.CODIGO_EMPRESA, R.ID_RETORNO_ROTEIRIZADOR, R.DATA_IMPORTACAO, "
    "CASE R.SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'F' THEN 'Finalizado' END SITUACAODESC, "
    "R.SITUACAO, R.ARQUIVO, R.NOME_ARQUIVO, R.INCONSISTENCIAS "
    "FROM NORVA_VEN.RETORNO_ROTEIRIZADOR R ";

// Oracle sorts nulls last going up and first going down; the embedded
// engine does the opposite, so the loading order spells it out.
const char* const kLoadingOrderAsc =
    "CASE WHEN P.ORDEM_CARREGAMENTO IS NULL THEN 1 ELSE 0 END, P.ORDEM_CARREGAMENTO";

} // namespace

db::DataSet abrirRetorno(db::Session& session, std::int64_t codigoEmpresa, const db::DateTime& dataInicial,
                         const db::DateTime& dataFinal) {
    const auto& d = session.dialect();
    // The column is cut to the day as well as the bounds, so the last day counts in full: an
    // import made at 17:30 on the final day compares as that day's midnight and still falls within
    // BETWEEN. The dialect supplies the expression because engines cut dates differently.
    std::string sql = std::string(kRetornoColumns) + "WHERE " + d.truncDay("R.DATA_IMPORTACAO") + " BETWEEN " +
                      d.truncDay(":DATA_INICIAL") + " AND " + d.truncDay(":DATA_FINAL") +
                      " AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY R.ID_RETORNO_ROTEIRIZADOR";
    db::Query q(session, sql);
    q.bind("DATA_INICIAL", dataInicial.startOfDay());
    q.bind("DATA_FINAL", dataFinal.startOfDay());
    q.bind("CODIGO_EMPRESA", codigoEmpresa);
    return q.open();
}

db::DataSet buscarRetorno(db::Session& session, std::int64_t codigoEmpresa, std::int64_t idRetorno) {
    // The company is part of the condition, so the identifier of another company's import gives an
    // empty result. There is no period here, which lets a caller reach an import that the list's
    // dates leave out.
    db::Query q(session, std::string(kRetornoColumns) +
                             "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR "
                             "AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.bind("ID_RETORNO_ROTEIRIZADOR", idRetorno);
    q.bind("CODIGO_EMPRESA", codigoEmpresa);
    return q.open();
}

db::DataSet abrirRomaneios(db::Session& session, std::optional<std::int64_t> idRetorno) {
    // GROUP BY folds the import's orders into manifests: twelve orders spread over two manifests
    // give two rows. Orders without a manifest drop out at the inner join to ROMANEIO, while a
    // manifest without a vehicle stays, with null plate, model and owner. The lot count runs over
    // all orders of the manifest, including those that came from elsewhere than this import.
    db::Query q(session,
                "SELECT P.SEQUENCIAL_ROMANEIO, RO.DATA_SAIDA, RO.HORA_SAIDA, E.NUMERO_PLACA, "
                "M.DESCRICAO MODELO, PR.DESCRICAO PROPRIETARIO, RO.ID_INTEGRACAO_RAVEX, "
                "COALESCE(RO.CROSS_DOCKING, 0) CROSS_DOCKING, "
                "(SELECT COUNT(*) FROM NORVA_VEN.ITEM_PEDIDO_LOTE L "
                "   JOIN NORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO "
                "   JOIN NORVA_VEN.PEDIDO PL ON PL.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
                "  WHERE PL.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO) CARREGAMENTO_INICIADO "
                "FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO R "
                "JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO "
                "JOIN NORVA_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                "LEFT JOIN NORVA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = RO.CODIGO_VEICULO "
                "LEFT JOIN NORVA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO "
                "LEFT JOIN NORVA_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO "
                "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR "
                "GROUP BY P.SEQUENCIAL_ROMANEIO, RO.DATA_SAIDA, RO.HORA_SAIDA, E.NUMERO_PLACA, M.DESCRICAO, "
                "PR.DESCRICAO, RO.ID_INTEGRACAO_RAVEX, RO.CROSS_DOCKING "
                "ORDER BY P.SEQUENCIAL_ROMANEIO");
    // With no import a null is bound; an equality with null is never true in SQL, so the statement
    // runs normally and yields its columns with no rows.
    q.bind("ID_RETORNO_ROTEIRIZADOR", idRetorno ? db::Value(*idRetorno) : db::Value());
    return q.open();
}

db::DataSet abrirPedidos(db::Session& session, std::optional<std::int64_t> idRetorno) {
    // Unlike the manifest list, this one keeps orders that have no manifest, and a missing
    // customer only leaves RAZAO_SOCIAL null. The order number comes last in the sort to settle
    // equal loading orders.
    db::Query q(session, std::string("SELECT P.SEQUENCIAL_PEDIDO, P.DATA_EMISSAO, C.RAZAO_SOCIAL, P.VALOR, "
                                     "P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_ROMANEIO, P.ID_INTEGRACAO_RAVEX "
                                     "FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO R "
                                     "JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO "
                                     "LEFT JOIN NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
                                     "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR "
                                     "ORDER BY P.SEQUENCIAL_ROMANEIO, ") +
                             kLoadingOrderAsc + ", P.SEQUENCIAL_PEDIDO");
    q.bind("ID_RETORNO_ROTEIRIZADOR", idRetorno ? db::Value(*idRetorno) : db::Value());
    return q.open();
}

void ativarCrossDocking(db::Session& session, std::int64_t romaneio) {
    db::Transaction t(session);
    db::executeSql(session, "UPDATE NORVA_VEN.ROMANEIO SET CROSS_DOCKING = 1 WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                   {{"ROMANEIO", romaneio}});
    // Covers every order of the manifest, whichever import it came from. The previous loading
    // order is overwritten and not kept anywhere, so switching off later works from these delivery
    // numbers.
    db::executeSql(session,
                   "UPDATE NORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = ORDEM_ENTREGA "
                   "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                   {{"ROMANEIO", romaneio}});
    t.commit();
}

void desativarCrossDocking(db::Session& session, std::int64_t romaneio) {
    // Every order first moves out of the way (+10000) and then takes its
    // final number, so no two orders of the manifest ever share a loading
    // order on the way, whatever the database enforces on that pair.
    constexpr std::int64_t kOffset = 10000;
    db::Transaction t(session);
    // Read before any update, because the old numbers decide the new ones. The sort is the exact
    // reverse of the ascending loading order, nulls first and ties by descending number. Orders
    // A=1, B=2 and C=null come out as C, B, A and become 1, 2, 3. A second run would turn them
    // round again, so the call is not repeatable without effect.
    auto pedidos = db::selectAll(session,
                                 "SELECT P.SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO P "
                                 "WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO "
                                 "ORDER BY CASE WHEN P.ORDEM_CARREGAMENTO IS NULL THEN 0 ELSE 1 END, "
                                 "P.ORDEM_CARREGAMENTO DESC, P.SEQUENCIAL_PEDIDO DESC",
                                 {{"ROMANEIO", romaneio}});
    {
        // One prepared statement serves both passes, with both values bound anew for each order.
        // The block ends its life before the flag update and the commit.
        db::Query up(session,
                     "UPDATE NORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
        for (std::size_t i = 0; i < pedidos.size(); ++i) {
            // With three orders this pass writes 10001 to 10003 and the next one 1 to 3. The
            // ranges stay apart as long as the numbers in use and the count of orders do not
            // exceed 10000.
            up.bind("ORDEM", static_cast<std::int64_t>(i + 1) + kOffset);
            up.bind("PEDIDO", pedidos.at(i, "SEQUENCIAL_PEDIDO"));
            up.execute();
            up.reset();
        }
        for (std::size_t i = 0; i < pedidos.size(); ++i) {
            up.bind("ORDEM", static_cast<std::int64_t>(i + 1));
            up.bind("PEDIDO", pedidos.at(i, "SEQUENCIAL_PEDIDO"));
            up.execute();
            up.reset();
        }
    }
    db::executeSql(session, "UPDATE NORVA_VEN.ROMANEIO SET CROSS_DOCKING = 0 WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                   {{"ROMANEIO", romaneio}});
    t.commit();
}

RouteMap carregarMapa(db::Session& session, std::int64_t romaneio) {
    RouteMap map;
    map.romaneio = romaneio;
    // The test for place 0 sits in the join and not in WHERE, so an order without a delivery place
    // still returns a row and can fall back on its customer. That customer is the one in
    // CODIGO_CLIENTE_REMESSA when set, otherwise the order's own.
    auto paradas = db::selectAll(
        session,
        std::string("SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_CARREGAMENTO, C.RAZAO_SOCIAL, "
                    "L.LATITUDE LATITUDE_LOCAL, L.LONGITUDE LONGITUDE_LOCAL, "
                    "C.LATITUDE LATITUDE_CLIENTE, C.LONGITUDE LONGITUDE_CLIENTE "
                    "FROM NORVA_VEN.PEDIDO P "
                    "LEFT JOIN NORVA_FIN.CLIENTE C "
                    "  ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
                    "LEFT JOIN NORVA_FIN.LOCAL_ENTREGA L "
                    "  ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA AND P.SEQUENCIAL_LOCAL_ENTREGA <> 0 "
                    "WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ORDER BY ") +
            kLoadingOrderAsc + ", P.SEQUENCIAL_PEDIDO",
        {{"ROMANEIO", romaneio}});
    for (std::size_t i = 0; i < paradas.size(); ++i) {
        // Latitude and longitude are taken as a pair from one source, never mixed between place
        // and customer.
        auto pos = parseCoordinates(paradas.at(i, "LATITUDE_LOCAL").asString(),
                                    paradas.at(i, "LONGITUDE_LOCAL").asString());
        if (!pos)
            pos = parseCoordinates(paradas.at(i, "LATITUDE_CLIENTE").asString(),
                                   paradas.at(i, "LONGITUDE_CLIENTE").asString());
        if (!pos) {
            ++map.stopsWithoutCoordinates;
            continue;
        }
        MapStop stop;
        const auto& ordem = paradas.at(i, "ORDEM_CARREGAMENTO");
        // An order without a loading number takes its row position. Nulls sort last, so after
        // orders 1 and 2 it becomes 3. Rows skipped for lack of coordinates still count towards
        // that position.
        stop.ordem = ordem.isNull() ? static_cast<int>(i + 1) : static_cast<int>(ordem.asInt());
        stop.pedido = paradas.at(i, "SEQUENCIAL_PEDIDO").asInt();
        stop.cliente = paradas.at(i, "RAZAO_SOCIAL").asString();
        stop.pos = *pos;
        map.stops.push_back(std::move(stop));
    }
    auto linha = db::selectAll(session,
                               "SELECT RO.POLYLINE_ROTEIRIZADOR FROM NORVA_VEN.ROMANEIO RO "
                               "WHERE RO.SEQUENCIAL_ROMANEIO = :ROMANEIO",
                               {{"ROMANEIO", romaneio}});
    // An unknown manifest or a null polyline leaves the map without a line and without the
    // unreadable mark, which is kept for text that fails to decode.
    if (!linha.empty() && !linha.field("POLYLINE_ROTEIRIZADOR").isNull()) {
        try {
            map.line = decodePolyline(linha.field("POLYLINE_ROTEIRIZADOR").asString());
        } catch (const PolylineError&) {
            // The stops are still worth showing; the panel says the line
            // could not be read.
            map.lineUnreadable = true;
        }
    }
    return map;
}

} // namespace routed
