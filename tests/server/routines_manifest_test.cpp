// NORVA_VEN.PKG_ROMANEIO on PostgreSQL against the embedded engine: the stop
// sequencing of a manifest and the undo of a route import leave the same
// tables on both, also when the undo is refused or fails.
#include "database/query.h"
#include "database/transaction.h"
#include "server/routines_fixture.h"

namespace {

using servertest::Params;
using servertest::ServerRoutines;

constexpr const char* kUndo = "NORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS";
constexpr const char* kSequence = "NORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS";

// Every table an undo touches, with the columns it reads or writes.
const std::vector<std::string>& undoTables() {
    // The tests reach these tables by position: 0 imports, 1 manifests, 2 orders, 3 links, 4
    // inconsistencies, 5 expenses, 6 expense items. A new select belongs at the end, or the
    // indexes below shift. Each one sorts by its key, since without an order the two engines could
    // return equal rows in different sequences and fail the comparison.
    static const std::vector<std::string> selects{
        "SELECT ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, SITUACAO, INCONSISTENCIAS "
        "FROM NORVA_VEN.RETORNO_ROTEIRIZADOR ORDER BY 1",
        "SELECT SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, ID_RETORNO_ROTEIRIZADOR FROM NORVA_VEN.ROMANEIO ORDER BY 1",
        "SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA, USUARIO_INCLUSAO_ROMANEIO, "
        "DATA_INCLUSAO_ROMANEIO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO, ROTA_MONITORAMENTO_POI "
        "FROM NORVA_VEN.PEDIDO ORDER BY 1",
        "SELECT ID_RETORNO_ROTEIRIZADOR_PEDIDO, ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO, "
        "CODIGO_ROTA_VISILOG FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1",
        "SELECT ID_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_IMPORTACAO, DESCRICAO_INCONSISTENCIA "
        "FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS ORDER BY 1",
        "SELECT SEQUENCIAL_CONTROLE, SEQUENCIAL_ROMANEIO FROM NORVA_FRO.LANCAMENTO_DESPESA ORDER BY 1",
        "SELECT SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, VALOR_DESPESA FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA "
        "ORDER BY 1",
    };
    return selects;
}

// Company 1 imported routes twice on 10/12. Import 50 put orders 101 and 102
// on manifest 1 and 103 on manifest 2, and opened manifest 5 that placed no
// order; a route of it without a plate left an inconsistency on number 4,
// which names no manifest. Order 101 carries the monitoring route the import
// wrote; 102 one written later by someone else. Import 60 put order 201 on
// manifest 10 and left an inconsistency on number 11 of a route without a
// plate. Company 2 has an inconsistency of the same day, and company 1 one
// of the next day, both on numbers that name no manifest.
class UndoRoutine : public ServerRoutines {
protected:
    void SetUp() override {
        ServerRoutines::SetUp();
        // When the base skipped the test it returned here with no sessions open, and fill() would
        // dereference null ones.
        if (!server) return;
        fill();
    }

    // Inserts fixed keys, so it needs empty tables; a test that calls it again has to call clear()
    // first.
    void fill() {
        both("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
             "SITUACAO) VALUES (50, 1, '2026-12-10 08:00:00', 'F')");
        both("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
             "SITUACAO) VALUES (60, 1, '2026-12-10 15:00:00', 'F')");
        // Manifests 1, 2 and 5 must go with import 50, the last of them though it has no order,
        // while 10 belongs to import 60 and must stay.
        for (const auto& [manifest, import] : std::vector<std::pair<int, int>>{{1, 50}, {2, 50}, {5, 50}, {10, 60}})
            both("INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, ID_RETORNO_ROTEIRIZADOR) "
                 "VALUES (:R, 1, :I)",
                 {{"R", manifest}, {"I", import}});
        // route is what the order carries now and linkRoute what the import noted on its link. The
        // undo may clear the order's route only when the two are equal: 101 has RT-1 on both sides
        // and loses it, 102 has RT-9 against RT-1 and keeps it, and 103 has RT-2 against null and
        // keeps it as well.
        struct Order {
            int order, manifest, link, loading, import;
            db::Value route, linkRoute;
        } orders[] = {{101, 1, 1, 2, 50, "RT-1", "RT-1"},
                      {102, 1, 2, 1, 50, "RT-9", "RT-1"},
                      {103, 2, 3, 1, 50, "RT-2", db::Value()},
                      {201, 10, 4, 1, 60, db::Value(), db::Value()}};
        for (const auto& o : orders) {
            // O fills both the loading and the delivery order, and ROTA all three monitoring
            // columns, so one value per order tells whether each group was cleared.
            both("INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, "
                 "SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA, USUARIO_INCLUSAO_ROMANEIO, "
                 "DATA_INCLUSAO_ROMANEIO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO, ROTA_MONITORAMENTO_POI) "
                 "VALUES (:P, 1, 1, 'F', :R, :O, :O, 'NORVA', '2026-12-10 08:00:00', :ROTA, :ROTA, :ROTA)",
                 {{"P", o.order}, {"R", o.manifest}, {"O", o.loading}, {"ROTA", o.route}});
            // The item takes its order's number as its own key, so the lots that later name item
            // 103 belong to order 103 and through it to manifest 2.
            both("INSERT INTO NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                 "QUANTIDADE) VALUES (:P, :P, 1, 1)",
                 {{"P", o.order}});
            both("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                 "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO, "
                 "CODIGO_ROTA_VISILOG) VALUES (:L, :I, 1, 'ABC-1234', :O, :P, :ROTA)",
                 {{"L", o.link}, {"I", o.import}, {"O", o.loading}, {"P", o.order}, {"ROTA", o.linkRoute}});
        }
        // Expense 7 belongs to manifest 1 and must go together with its item 1; expense 8 with
        // item 2 belongs to manifest 10 and must stay.
        both("INSERT INTO NORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, SEQUENCIAL_ROMANEIO) VALUES (7, 1)");
        both("INSERT INTO NORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, SEQUENCIAL_ROMANEIO) VALUES (8, 10)");
        both("INSERT INTO NORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
             "SEQUENCIAL_TIPO_DESPESA, VALOR_DESPESA) VALUES (1, 7, 3, 25.4)");
        both("INSERT INTO NORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
             "SEQUENCIAL_TIPO_DESPESA, VALOR_DESPESA) VALUES (2, 8, 3, 10)");
        // Undoing import 50 must remove 1, which names its manifest 1, and 2, which names no
        // manifest but has the import's company and time. The others each differ in one way: 3 is
        // from the next day, 4 from company 2, 5 names a manifest of import 60, and 6 has the day
        // but the time of import 60, 15:00 instead of 08:00.
        struct Inconsistency {
            int id, manifest, company;
            const char* day;
        } inconsistencies[] = {{1, 1, 1, "2026-12-10 08:00:00"}, {2, 4, 1, "2026-12-10 08:00:00"},
                               {3, 3, 1, "2026-12-11 08:00:00"}, {4, 6, 2, "2026-12-10 09:00:00"},
                               {5, 10, 1, "2026-12-10 15:00:00"}, {6, 11, 1, "2026-12-10 15:00:00"}};
        for (const auto& i : inconsistencies)
            both("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, "
                 "SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, DATA_IMPORTACAO) "
                 "VALUES (:ID, :R, 0, 'Veículo não cadastrado.', :E, :D)",
                 {{"ID", i.id}, {"R", i.manifest}, {"E", i.company}, {"D", db::Value(i.day)}});
        // A cancelled invoice does not hold the manifest back.
        both("INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 101, 'C')");
    }

    // Every table an undo touches, on the embedded engine, after checking
    // that the server holds the same.
    std::vector<std::vector<std::string>> tablesOnBoth() {
        std::vector<std::vector<std::string>> out;
        for (const auto& sql : undoTables()) out.push_back(same(sql));
        return out;
    }
};

TEST_F(UndoRoutine, UndoLeavesTheSameTablesOnBothEngines) {
    // Runs on the data as filled, where order 101 has only a cancelled invoice, so nothing may
    // hold the undo back.
    const auto [onServer, onEmbedded] = callBoth(kUndo, {db::Value(50)});
    ASSERT_FALSE(onServer.failed) << onServer.message;
    ASSERT_FALSE(onEmbedded.failed) << onEmbedded.message;
    // Reading the tables already compares the two engines; the literals below then check that what
    // they agree on is right.
    const auto after = tablesOnBoth();
    // Import 50's own record is deleted and not just marked, and import 60 keeps its status and
    // its empty reasons.
    EXPECT_EQ(after[0], (std::vector<std::string>{
                            "ID_RETORNO_ROTEIRIZADOR|CODIGO_EMPRESA|DATA_IMPORTACAO|SITUACAO|INCONSISTENCIAS|",
                            "60|1|2026-12-10 15:00:00|F|<null>|"}));
    // Two lines are the labels and one row.
    EXPECT_EQ(after[1].size(), 2u) << "only manifest 10 stays";
    // The orders are back on the sent list; only the monitoring route this
    // import wrote is gone.
    EXPECT_EQ(after[2], (std::vector<std::string>{
                            "SEQUENCIAL_PEDIDO|SEQUENCIAL_ROMANEIO|ORDEM_CARREGAMENTO|ORDEM_ENTREGA|"
                            "USUARIO_INCLUSAO_ROMANEIO|DATA_INCLUSAO_ROMANEIO|ROTA_MONITORAMENTO_ID|"
                            "ROTA_MONITORAMENTO_CODIGO|ROTA_MONITORAMENTO_POI|",
                            "101|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|",
                            "102|<null>|<null>|<null>|<null>|<null>|RT-9|RT-9|RT-9|",
                            "103|<null>|<null>|<null>|<null>|<null>|RT-2|RT-2|RT-2|",
                            "201|10|1|1|NORVA|2026-12-10 08:00:00|<null>|<null>|<null>|"}));
    // Of the four links, 1 to 3 belonged to import 50.
    EXPECT_EQ(after[3].size(), 2u) << "only import 60's link stays";
    // The manifest's and the plate-less route's inconsistencies go; another
    // day's, another company's and import 60's stay.
    ASSERT_EQ(after[4].size(), 5u);
    // The prefixes hold the inconsistency's key and the number of its manifest, enough to tell
    // which rows survived. The size asserted above makes these indexes valid.
    EXPECT_EQ(after[4][1].substr(0, 4), "3|3|");
    EXPECT_EQ(after[4][2].substr(0, 4), "4|6|");
    EXPECT_EQ(after[4][3].substr(0, 5), "5|10|");
    EXPECT_EQ(after[4][4].substr(0, 5), "6|11|");
    EXPECT_EQ(after[5], (std::vector<std::string>{"SEQUENCIAL_CONTROLE|SEQUENCIAL_ROMANEIO|", "8|10|"}));
    // Item 1 names only expense 7 and not the manifest, so it can only be found through that
    // expense and has to go with it.
    EXPECT_EQ(after[6], (std::vector<std::string>{"SEQUENCIAL_ITEM_LANCAMENTO|SEQUENCIAL_CONTROLE|VALOR_DESPESA|",
                                                  "2|8|10|"}));
}

TEST_F(UndoRoutine, ARefusalKeepsTheRecordWithItsReasonsAndChangesNothingElse) {
    // Opens the text that a refusal leaves on the import; the reasons follow it, separated by the
    // same line break.
    const std::string header = "A rota não pode ser desfeita:\r\n";
    // Rows added on top of fill(), and the reasons they must give. The last case has three at
    // once: the lots name manifests 2 and 1 in that order but are reported as "1, 2", an invoice
    // with a null status still counts as issued, and order 301 sits on manifest 1 without a link
    // to the import. The reasons come in a fixed order: loading, invoices, foreign orders.
    struct Case {
        std::vector<const char*> rows;
        std::string reasons;
    } cases[] = {
        {{"INSERT INTO NORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, LOTE) VALUES (1, 103, "
          "'L1')"},
         "Romaneio(s) 2 com o carregamento já iniciado."},
        {{"INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (2, 101, 'A')"},
         "Romaneio(s) 1 já faturado(s)."},
        {{"INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO) VALUES (2, 5)"},
         "Romaneio(s) 5 já faturado(s)."},
        {{"INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO) "
          "VALUES (301, 1, 1, 2)"},
         "Romaneio(s) 2 com pedidos que não pertencem a esta importação."},
        {{"INSERT INTO NORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, LOTE) VALUES (1, 103, "
          "'L1')",
          "INSERT INTO NORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, LOTE) VALUES (2, 101, "
          "'L2')",
          "INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (2, 5, NULL)",
          "INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO) "
          "VALUES (301, 1, 1, 1)"},
         "Romaneio(s) 1, 2 com o carregamento já iniciado.\r\nRomaneio(s) 5 já faturado(s).\r\n"
         "Romaneio(s) 1 com pedidos que não pertencem a esta importação."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reasons);
        // The rows of the previous case would add their own reasons to this one, and fill() needs
        // its keys free.
        clear();
        fill();
        for (const char* row : c.rows) both(row);
        // Taken after the case's rows are in, so that the only difference left to expect is what
        // the refused undo itself writes.
        auto expected = tablesOnBoth();
        const auto [onServer, onEmbedded] = callBoth(kUndo, {db::Value(50)});
        // A refusal is no error: the procedure returns normally, and its caller learns of it from
        // the import's record.
        EXPECT_FALSE(onServer.failed) << onServer.message;
        EXPECT_FALSE(onEmbedded.failed) << onEmbedded.message;
        // Import 50 has the lowest key and so is the first line after the labels. Only its last
        // column changes, from null to the reasons; every other line of the seven tables must
        // equal the copy taken before the call.
        expected[0][1] = "50|1|2026-12-10 08:00:00|F|" + header + c.reasons + "|";
        EXPECT_EQ(tablesOnBoth(), expected);
    }
}

TEST_F(UndoRoutine, AnUnknownImportIsTheSameErrorAndChangesNothing) {
    const auto before = tablesOnBoth();
    const auto [onServer, onEmbedded] = callBoth(kUndo, {db::Value(999)});
    ASSERT_TRUE(onEmbedded.failed);
    ASSERT_TRUE(onServer.failed);
    EXPECT_EQ(onEmbedded.message, "ORA-20001: Retorno do roteirizador 999 não encontrado.");
    // The server's text only has to contain the embedded one, since it may carry more around it.
    // The code has to be the same, so that callers can tell the error alike on either engine.
    EXPECT_NE(onServer.message.find(onEmbedded.message), std::string::npos) << onServer.message;
    EXPECT_EQ(onServer.code, onEmbedded.code);
    // The tables are read again after the error, which also shows that the server session can
    // still be used.
    EXPECT_EQ(tablesOnBoth(), before);
}

TEST_F(UndoRoutine, AnUndoInsideTheCallersTransactionGoesWithItsRollback) {
    const auto before = tablesOnBoth();
    // Each session gets a transaction of its own, so the call is made on each directly and not
    // through callBoth().
    for (auto* s : {server.get(), embedded.get()}) {
        db::Transaction outer(*s);
        s->callProcedure(kUndo, {db::Value(50)});
        // Seen from inside the transaction, manifest 1 is already gone. Without this check an undo
        // that did nothing would pass, as the tables would equal the earlier copy anyway.
        EXPECT_EQ(db::selectAll(*s, "SELECT 1 FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 1").size(), 0u);
        outer.rollback();
    }
    // Finding everything back shows that the procedure did not commit work of its own inside the
    // caller's transaction.
    EXPECT_EQ(tablesOnBoth(), before);
}

// The stops of manifest 900 of import 70 before sequencing: the planner's
// delivery order, the order's own loading order, and the loading orders of
// its route-order links, oldest first.
struct Stop {
    // The order's number, which also decides ties: the lower one comes first.
    int order;
    db::Value delivery, loading;
    std::vector<int> links;
    // Here loading comes before delivery, as in the select that checks them, while the inputs
    // above have delivery first.
    int expectedLoading, expectedDelivery;
};

// The name only labels a failure. Without cross docking the last stop delivered is loaded first,
// so with four stops the two numbers of each add up to 5; with it both numbers are equal. The
// delivery order is the same either way, only the loading order turns round.
struct SequenceCase {
    const char* name;
    int crossDocking;
    std::vector<Stop> stops;
};

TEST_F(ServerRoutines, StopsAreSequencedAlikeOnBothEngines) {
    const db::Value none;
    // In the first case stop 11 goes by its last link, 1, stop 12 by its link 2, stop 13 by its
    // own loading order 3, and 14 has none and comes last: loading 1, 2, 3, 4. In the third,
    // deliveries 30, 10, 20, 10 put 22 before 24 on the tie, then 23 and 21, and the links are
    // ignored. In the fifth, 32 has no delivery order, so that of 31 does not count and the links
    // 2 and 1 load 32 first.
    const SequenceCase cases[] = {
        {"ordem de carga do roteirizador: o último vínculo vale, sem ordem vai por último",
         0,
         {{11, none, none, {3, 1}, 1, 4}, {12, none, none, {2}, 2, 3}, {13, none, 3, {}, 3, 2}, {14, none, none, {}, 4, 1}}},
        {"a mesma carga em cross docking",
         1,
         {{11, none, none, {3, 1}, 4, 4}, {12, none, none, {2}, 3, 3}, {13, none, 3, {}, 2, 2}, {14, none, none, {}, 1, 1}}},
        {"ordem de entrega do roteirizador (Roadnet), empates pelo pedido",
         0,
         {{21, 30, none, {1}, 1, 4}, {22, 10, none, {2}, 4, 1}, {23, 20, none, {3}, 2, 3}, {24, 10, none, {4}, 3, 2}}},
        {"a mesma entrega em cross docking",
         1,
         {{21, 30, none, {1}, 4, 4}, {22, 10, none, {2}, 1, 1}, {23, 20, none, {3}, 3, 3}, {24, 10, none, {4}, 2, 2}}},
        {"uma parada sem ordem de entrega: vale a ordem de carga", 0, {{31, 1, none, {2}, 2, 1}, {32, none, none, {1}, 1, 2}}},
        {"cargas empatadas pelo pedido", 0, {{41, none, none, {5}, 1, 2}, {42, none, none, {5}, 2, 1}}},
    };
    // Reads the orders of all manifests, so a sequencing that touched manifest 901 would show.
    const std::string stops = "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA FROM NORVA_VEN.PEDIDO "
                              "ORDER BY 1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Manifest 900 and order 1 are inserted anew in each case, and links left from an earlier
        // one would join the count.
        clear();
        both("INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CROSS_DOCKING, "
             "ID_RETORNO_ROTEIRIZADOR) VALUES (900, 1, :X, 70)",
             {{"X", c.crossDocking}});
        // An order of another manifest keeps its sequence.
        both("INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, "
             "ORDEM_CARREGAMENTO, ORDEM_ENTREGA) VALUES (1, 1, 1, 901, 7, 7)");
        // Counts on across the stops of a case, which keeps the link keys unique and gives the
        // later link of a stop the higher key. That is what makes the 1 in {3, 1} the last one.
        int link = 0;
        // Lines are added in the order of the case's stops, so each case has to list its orders in
        // ascending number to match the sorted select.
        std::vector<std::string> expected{"SEQUENCIAL_PEDIDO|ORDEM_CARREGAMENTO|ORDEM_ENTREGA|", "1|7|7|"};
        for (const auto& s : c.stops) {
            both("INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, "
                 "ORDEM_CARREGAMENTO, ORDEM_ENTREGA) VALUES (:P, 1, 1, 900, :C, :E)",
                 {{"P", s.order}, {"C", s.loading}, {"E", s.delivery}});
            for (int loading : s.links)
                both("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                     "ID_RETORNO_ROTEIRIZADOR, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) VALUES (:L, 70, :C, :P)",
                     {{"L", ++link}, {"C", loading}, {"P", s.order}});
            expected.push_back(std::to_string(s.order) + "|" + std::to_string(s.expectedLoading) + "|" +
                               std::to_string(s.expectedDelivery) + "|");
        }
        // Sequencing again changes nothing; an unknown manifest or none has
        // no stops.
        for (const db::Value& manifest : {db::Value(900), db::Value(900), db::Value(999), db::Value()}) {
            // On the second call the stops hold what the first one wrote. In the first case 11 to
            // 14 then have the delivery orders 4, 3, 2, 1, and the same numbers must come out.
            const auto [onServer, onEmbedded] = callBoth(kSequence, {manifest});
            EXPECT_FALSE(onServer.failed) << onServer.message;
            EXPECT_FALSE(onEmbedded.failed) << onEmbedded.message;
            // Checked after each call and not once at the end, so a failure points to the call
            // that disturbed the sequence.
            EXPECT_EQ(same(stops), expected);
        }
    }
}

} // namespace
