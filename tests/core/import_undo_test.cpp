// A PathFind import undone by the database's undo routine: nothing of the
// import is left, in any table of any schema, and the orders' monitoring
// route is cleared only when the import wrote it.
#include <gtest/gtest.h>

#include <algorithm>

#include "database/schema/description.h"
#include "returns/pathfind_import.h"
#include "returns/return_db.h"
#include "support/returns_files.h"

using namespace returns;
using namespace returns_files;
using returns_test::ReturnDb;

namespace {

class ImportUndoTest : public ReturnDb {
protected:
    // The database's own stop sequencing, not the fixture's spy.
    bool spiesOnStopSequencing() const override { return false; }

    double import(const std::string& bytes, PathFindVariant variant = PathFindVariant::Standard) {
        PathFindImport imp(*s, dialogs, progress);
        imp.idTipoDespesaPedagio = db::Value(3);
        return imp.importBytes("/tmp/rotas/retorno.txt", bytes, 1, variant);
    }
    void undo(double id) {
        s->callProcedure("NORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {db::Value(static_cast<long long>(id))});
    }

    // Every row of every ERP table, as text. The session's key lists are
    // private scratch, the layer's bookkeeping (each commit's witness) is no
    // ERP table and the sequences live apart: a draw is never given back.
    std::string everyTable() {
        std::string out;
        for (const db::schema::Schema* schema : db::schema::all()) {
            for (const auto& t : schema->tables) {
                const std::string table = std::string(schema->name) + "." + std::string(t.name);
                auto r = rows("SELECT * FROM " + table);
                std::vector<std::string> lines;
                for (std::size_t i = 0; i < r.size(); ++i) {
                    std::string line;
                    for (const auto& v : r.row(i)) line += (v.isBlob() ? v.asBlob().bytes : v.asString()) + "|";
                    lines.push_back(line);
                }
                std::sort(lines.begin(), lines.end());
                out += table + "\n";
                for (const auto& l : lines) out += "  " + l + "\n";
            }
        }
        return out;
    }
};

TEST_F(ImportUndoTest, UndoLeavesEveryTableAsItWasBeforeTheImport) {
    // A route with a toll and no stop, a route whose plate no vehicle has and
    // no stop (both manifests place no order), and a route with two orders
    // and a toll.
    const std::string file = crlf(pathfindHeader("ABC-1234", "0", "120.5", "35.40"),
                                  pathfindHeader("QQQ-0000", "0", "10", "0"),
                                  pathfindHeader("XYZ 9876", "2", "80", "12.10"), pathfindPolyline("_p~iF~ps|U"),
                                  pathfindStop("XYZ 9876", "1", "1000", "102"),
                                  pathfindStop("XYZ 9876", "2", "1000", "101"));
    const std::string before = everyTable();
    const double id = import(file);
    ASSERT_GT(id, 0) << (dialogs.shown.empty() ? "" : dialogs.shown.back().text);
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR = " +
                     std::to_string(static_cast<long long>(id))),
              3);
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA"), 2);

    undo(id);
    EXPECT_EQ(everyTable(), before);
}

TEST_F(ImportUndoTest, UndoClearsTheMonitoringRouteOnlyWhereThisImportWroteIt) {
    struct Case {
        const char* name;
        PathFindVariant variant;
        const char* changedAfterImport; // a route set on order 101 after the import, or null
        const char* expected101;        // ROTA_MONITORAMENTO_ID|CODIGO|POI after the undo
        const char* expected102;
    } cases[] = {
        {"standard import", PathFindVariant::Standard, nullptr, "OLD-ROUTE|OLD-CODE|OLD-POI|",
         "OLD-ROUTE|OLD-CODE|OLD-POI|"},
        {"monitoring import", PathFindVariant::Monitoring, nullptr, "<null>|<null>|<null>|", "<null>|<null>|<null>|"},
        {"monitoring import, route changed later", PathFindVariant::Monitoring, "NEW-ROUTE",
         "NEW-ROUTE|M1|POI-A|", "<null>|<null>|<null>|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        db::executeSql(*s, "UPDATE NORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = 'OLD-ROUTE', "
                           "ROTA_MONITORAMENTO_CODIGO = 'OLD-CODE', ROTA_MONITORAMENTO_POI = 'OLD-POI' "
                           "WHERE SEQUENCIAL_PEDIDO IN (101, 102)");
        const std::string header = pathfindHeader("ABC-1234", "2", "10", "0");
        const std::string file =
            c.variant == PathFindVariant::Monitoring
                ? crlf(header, pathfindMonitoringStop("M1", "ROUTE-77", "ABC-1234", "1", "1000", "101", "POI-A"),
                       pathfindMonitoringStop("M2", "ROUTE-77", "ABC-1234", "2", "1000", "102", "POI-B"))
                : crlf(header, pathfindStop("ABC-1234", "1", "1000", "101"),
                       pathfindStop("ABC-1234", "2", "1000", "102"));
        const double id = import(file, c.variant);
        ASSERT_GT(id, 0);
        if (c.changedAfterImport)
            db::executeSql(*s, "UPDATE NORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = :R WHERE SEQUENCIAL_PEDIDO = 101",
                           {{"R", db::Value(c.changedAfterImport)}});
        undo(id);
        ASSERT_EQ(scalar("SELECT COUNT(*) FROM NORVA_VEN.RETORNO_ROTEIRIZADOR"), 0);
        auto o = rows("SELECT ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO, ROTA_MONITORAMENTO_POI, "
                      "SEQUENCIAL_ROMANEIO FROM NORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (101, 102) "
                      "ORDER BY SEQUENCIAL_PEDIDO");
        std::string got[2];
        for (std::size_t r = 0; r < 2; ++r) {
            for (std::size_t col = 0; col < 3; ++col)
                got[r] += (o.at(r, col).isNull() ? std::string("<null>") : o.at(r, col).asString()) + "|";
            EXPECT_TRUE(o.at(r, "SEQUENCIAL_ROMANEIO").isNull()); // released either way
        }
        EXPECT_EQ(got[0], c.expected101);
        EXPECT_EQ(got[1], c.expected102);
    }
}

} // namespace
