/*
 * Runs the manifest procedures DESFAZER_ROTEIRIZADOS and AJUSTA_SEQUENCIA_PEDIDOS and compares the
 * rows they leave behind with hand-worked expectations. The fixture opens a session, creates the
 * schema and inserts a small known set of rows; a test then adds its own variation, calls a
 * procedure and reads the tables back through scalar() and count(). The expected numbers all
 * depend on that seed, so a change to it has to be carried through the tests. A refused undo is
 * not an exception: it returns normally and leaves its reason in the import row.
 */
#include <gtest/gtest.h>

#include <string>

#include "database/error.h"
#include "database/query.h"
#include "database/schema/schema.h"
#include "database/session.h"
#include "database/transaction.h"

namespace {

using Params = std::vector<std::pair<std::string, db::Value>>;

// Two imports of company 1: import 50 put orders 101 and 102 on manifest 1
// and order 103 on manifest 2 (with a toll expense and an inconsistency on
// manifest 1); import 60 put order 201 on manifest 3.
class ManifestPackageTest : public ::testing::Test {
protected:
    // May be called again in the middle of a test: assigning s drops the previous session, and the
    // new one starts with an empty database, so the same keys can be inserted again.
    void SetUp() override {
        s = db::Session::open(db::SessionOptions{});
        db::createSchema(*s);
        exec("INSERT INTO NORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 'P1', 'Queijo')");
        exec("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
             "SITUACAO) VALUES (50, 1, '2026-12-10 08:00:00', 'F'), (60, 1, '2026-12-11 08:00:00', 'F')");
        exec("INSERT INTO NORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (1, 1), (2, 1), (3, 1)");
        // Orders 101 and 102 load in the opposite order of their keys (2 and 1), so a result
        // sorted by key cannot pass for one sorted by loading order. The link ids 1 to 4 only need
        // to be unique.
        struct Order {
            int order, manifest, link, loading, returnId;
        } orders[] = {{101, 1, 1, 2, 50}, {102, 1, 2, 1, 50}, {103, 2, 3, 1, 50}, {201, 3, 4, 1, 60}};
        for (const auto& o : orders) {
            exec("INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, FECHADO, "
                 "SEQUENCIAL_ROMANEIO, USUARIO_INCLUSAO_ROMANEIO, DATA_INCLUSAO_ROMANEIO) "
                 "VALUES (:P, 1, 1, 'F', 1, :R, 'NORVA', '2026-12-10 08:00:00')",
                 {{"P", o.order}, {"R", o.manifest}});
            // The item takes its order's number as its own key, so item 103 is the item of order
            // 103. The lot inserted by the refusal test relies on that.
            exec("INSERT INTO NORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                 "QUANTIDADE) VALUES (:P, :P, 1, 1)",
                 {{"P", o.order}});
            exec("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                 "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) "
                 "VALUES (:L, :RET, 1, 'ABC-1234', :O, :P)",
                 {{"L", o.link}, {"RET", o.returnId}, {"O", o.loading}, {"P", o.order}});
        }
        // The expense item knows only control number 7; it reaches manifest 1 through this header
        // row. An undo therefore has to find the items through their header.
        exec("INSERT INTO NORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, SEQUENCIAL_ROMANEIO) VALUES (7, 1)");
        exec("INSERT INTO NORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
             "SEQUENCIAL_TIPO_DESPESA, VALOR_DESPESA) VALUES (1, 7, 3, 25.4)");
        exec("INSERT INTO NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, "
             "SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA) VALUES (1, 1, 0, 'Veículo não cadastrado.')");
    }

    void exec(const std::string& sql, const Params& p = {}) { db::executeSql(*s, sql, p); }
    // First column of the first row. A query without rows gives a null value, just as a null
    // column does, so callers cannot tell the two apart.
    db::Value scalar(const std::string& sql, const Params& p = {}) {
        auto ds = db::selectAll(*s, sql, p);
        return ds.size() ? ds.at(0, 0) : db::Value();
    }
    // The text starts at FROM and may carry joins and conditions; it is joined into the statement
    // as it stands, without parameters.
    std::int64_t count(const std::string& sqlFrom) { return scalar("SELECT COUNT(*) " + sqlFrom).asInt(); }
    // Written in lower case while other tests use upper or mixed case: routine names are found
    // whatever their case.
    void undo(int id) { s->callProcedure("norva_ven.pkg_romaneio.desfazer_roteirizados", {id}); }

    std::unique_ptr<db::Session> s;
};

TEST_F(ManifestPackageTest, UndoReleasesOrdersAndDeletesEverythingTheImportWrote) {
    undo(50);
    EXPECT_EQ(count("FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = 50"), 0);
    EXPECT_EQ(count("FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = 50"), 0);
    EXPECT_EQ(count("FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO IN (1, 2)"), 0);
    // Looks for an order that still carries either its manifest or the user who put it there;
    // clearing just one of the two columns would be caught.
    EXPECT_EQ(count("FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (101, 102, 103) AND "
                    "(SEQUENCIAL_ROMANEIO IS NOT NULL OR USUARIO_INCLUSAO_ROMANEIO IS NOT NULL)"),
              0);
    // No filter is needed here: the only expense and the only inconsistency of the seed belong to
    // manifest 1.
    EXPECT_EQ(count("FROM NORVA_FRO.LANCAMENTO_DESPESA"), 0);
    EXPECT_EQ(count("FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA"), 0);
    EXPECT_EQ(count("FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"), 0);
    // The other import is untouched.
    EXPECT_EQ(count("FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = 60"), 1);
    EXPECT_EQ(scalar("SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 201").asInt(), 3);
    // Of the three seeded manifests, 1 and 2 went with import 50 and 3 stays with import 60.
    EXPECT_EQ(count("FROM NORVA_VEN.ROMANEIO"), 1);
}

// Each case adds one row that blocks the undo, then checks both the recorded reason and that the
// seeded rows are still there.
TEST_F(ManifestPackageTest, UndoIsRefusedWithItsReasonAndChangesNothingElse) {
    // The reasons name the manifest, not the order. The lot on item 103 leads through order 103 to
    // manifest 2; the first invoice leads through order 101 to manifest 1, while the second names
    // manifest 2 directly. Order 301 sits on manifest 1 without a link to import 50, so deleting
    // the manifest would take it from an order the import did not bring.
    struct Case {
        const char* setup;
        const char* reason;
    } cases[] = {
        {"INSERT INTO NORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, LOTE) VALUES (103, 'L1')",
         "Romaneio(s) 2 com o carregamento já iniciado."},
        {"INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 101, 'A')",
         "Romaneio(s) 1 já faturado(s)."},
        {"INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO) VALUES (2, 2)",
         "Romaneio(s) 2 já faturado(s)."},
        {"INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO) "
         "VALUES (301, 1, 1, 1)",
         "Romaneio(s) 1 com pedidos que não pertencem a esta importação."},
    };
    for (const auto& c : cases) {
        // Starts every case from a fresh seed; the blocking row of the case before would otherwise
        // still be there and add its own reason.
        SetUp();
        exec(c.setup);
        undo(50);
        auto reason = scalar("SELECT INCONSISTENCIAS FROM NORVA_VEN.RETORNO_ROTEIRIZADOR "
                             "WHERE ID_RETORNO_ROTEIRIZADOR = 50");
        ASSERT_FALSE(reason.isNull()) << c.setup;
        // Searches within the text, so the recorded reason may hold more than this sentence.
        EXPECT_NE(reason.asString().find(c.reason), std::string::npos) << reason.asString();
        EXPECT_EQ(count("FROM NORVA_VEN.ROMANEIO"), 3);
        EXPECT_EQ(count("FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 4);
        EXPECT_EQ(count("FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA"), 1);
        EXPECT_EQ(scalar("SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 101").asInt(), 1);
    }
}

// The same invoice on order 101 blocks the undo with situation 'A'; with 'C' it must not count.
TEST_F(ManifestPackageTest, CancelledInvoiceDoesNotBlockTheUndo) {
    exec("INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 101, 'C')");
    undo(50);
    EXPECT_EQ(count("FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = 50"), 0);
}

// The procedure has to work inside the caller's transaction. One manifest is left while the
// transaction is open, and all three are back after the rollback; a commit of its own inside the
// procedure would make that impossible.
TEST_F(ManifestPackageTest, UndoInsideARolledBackTransactionLeavesEverything) {
    {
        db::Transaction outer(*s);
        undo(50);
        EXPECT_EQ(count("FROM NORVA_VEN.ROMANEIO"), 1);
        outer.rollback();
    }
    EXPECT_EQ(count("FROM NORVA_VEN.ROMANEIO"), 3);
    EXPECT_EQ(count("FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), 2);
}

// An unknown import has no row to hold a reason, so it raises an error, unlike a refused undo. A
// call without the import id raises one too.
TEST_F(ManifestPackageTest, UndoOfAnUnknownImportIsAnError) {
    EXPECT_THROW(undo(999), db::Error);
    EXPECT_THROW(s->callProcedure("NORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {}), db::Error);
}

// Loading orders 5 and 20 become 1 and 2, and order 104 takes 3. With three stops the delivery
// number is 4 minus the loading number: 102 gets 3, 101 gets 2 and 104 gets 1.
TEST_F(ManifestPackageTest, StopsAreNumberedInLoadingOrderAndDeliveredInReverse) {
    // Order 104 was put on manifest 1 without a loading order: it goes last.
    exec("INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO) "
         "VALUES (104, 1, 1, 1)");
    exec("UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO SET ORDEM_CARREGAMENTO = 20 WHERE SEQUENCIAL_PEDIDO = 101");
    exec("UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO SET ORDEM_CARREGAMENTO = 5 WHERE SEQUENCIAL_PEDIDO = 102");
    s->callProcedure("NORVA_VEN.PKG_ROMANEIO.ajusta_sequencia_pedidos", {1});
    struct Expect {
        int order, loading, delivery;
    } expected[] = {{102, 1, 3}, {101, 2, 2}, {104, 3, 1}};
    for (const auto& e : expected) {
        auto ds = db::selectAll(*s, "SELECT ORDEM_CARREGAMENTO, ORDEM_ENTREGA FROM NORVA_VEN.PEDIDO "
                                    "WHERE SEQUENCIAL_PEDIDO = :P",
                                {{"P", e.order}});
        EXPECT_EQ(ds.field("ORDEM_CARREGAMENTO").asInt(), e.loading) << e.order;
        EXPECT_EQ(ds.field("ORDEM_ENTREGA").asInt(), e.delivery) << e.order;
    }
    // Order 103 has a loading order in its link but travels on manifest 2, so a call for manifest
    // 1 must leave it unnumbered.
    EXPECT_EQ(scalar("SELECT ORDEM_CARREGAMENTO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 103").isNull(), true);
}

// Delivery orders already on the orders take precedence over the links. The values 4 and 9 keep
// their sequence but close up to 1 and 2, so 102 is delivered first and loaded last, although its
// link says it loads first.
TEST_F(ManifestPackageTest, PlannerDeliveryOrderIsKeptAndCompacted) {
    exec("UPDATE NORVA_VEN.PEDIDO SET ORDEM_ENTREGA = 9 WHERE SEQUENCIAL_PEDIDO = 101");
    exec("UPDATE NORVA_VEN.PEDIDO SET ORDEM_ENTREGA = 4 WHERE SEQUENCIAL_PEDIDO = 102");
    s->callProcedure("NORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS", {1});
    EXPECT_EQ(scalar("SELECT ORDEM_ENTREGA FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 102").asInt(), 1);
    EXPECT_EQ(scalar("SELECT ORDEM_ENTREGA FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 101").asInt(), 2);
    // Loaded in the reverse of that delivery, whatever the links said.
    EXPECT_EQ(scalar("SELECT ORDEM_CARREGAMENTO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 102").asInt(), 2);
    EXPECT_EQ(scalar("SELECT ORDEM_CARREGAMENTO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 101").asInt(), 1);
    // An unknown manifest has no stops: nothing to do.
    s->callProcedure("NORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS", {999});
}

} // namespace
