// Stop sequencing after a route import: whichever order the planner gives
// (PathFind the loading order, Roadnet the delivery order), a manifest ends
// loaded in the reverse order of delivery, or in the order of delivery when
// it is loaded for cross-docking.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "return_db.h"
#include "returns/pathfind_import.h"
#include "returns/roadnet_import.h"
#include "support/returns_files.h"

using namespace returns;
using namespace returns_files;
using returns_test::kAjusta;
using returns_test::ReturnDb;

namespace {

// Customer -> (delivery order, loading order).
using Sequence = std::map<long long, std::pair<long long, long long>>;

class StopSequenceTest : public ReturnDb {
protected:
    // The database's own stop sequencing, not the fixture's spy.
    bool spiesOnStopSequencing() const override { return false; }
    void SetUp() override {
        ReturnDb::SetUp();
        // Three customers; orders 301-303 for the PathFind route, 311-313
        // for the Roadnet one.
        s->executeScript(R"SQL(
INSERT INTO NORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (1001, 'Padaria A'), (1002, 'Padaria B'),
  (1003, 'Padaria C');
INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES
  (301, 1, 1001, 'A'), (302, 1, 1002, 'A'), (303, 1, 1003, 'A'),
  (311, 1, 1001, 'A'), (312, 1, 1002, 'A'), (313, 1, 1003, 'A');
)SQL");
    }

    // Imports the route that delivers to A, then B, then C.
    long long importRoute(const std::string& planner) {
        double id = 0;
        if (planner == "PathFind") {
            // PathFind numbers the stops in loading order: the last delivery first.
            PathFindImport imp(*s, dialogs, progress);
            id = imp.importBytes("/tmp/rotas/retorno.txt",
                                 crlf(pathfindHeader("ABC-1234", "3", "25", "0"),
                                      pathfindStop("ABC-1234", "1", "1003", "303"),
                                      pathfindStop("ABC-1234", "2", "1002", "302"),
                                      pathfindStop("ABC-1234", "3", "1001", "301")),
                                 1, PathFindVariant::Standard);
        } else {
            // Roadnet numbers the stops in delivery order.
            RoadnetImport imp(*s, dialogs, progress);
            id = imp.importBytes("/tmp/roadnet/rotas.txt",
                                 crlf(roadnetLine("ABC1234", "25", "1", "2026-12-15", "311", "7"),
                                      roadnetLine("ABC1234", "25", "2", "2026-12-15", "312", "7"),
                                      roadnetLine("ABC1234", "25", "3", "2026-12-15", "313", "7")),
                                 1);
        }
        EXPECT_GT(id, 0) << planner << ": " << (dialogs.shown.empty() ? "" : dialogs.shown.back().text);
        return scalar("SELECT SEQUENCIAL_ROMANEIO FROM NORVA_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR = " +
                      std::to_string(static_cast<long long>(id)));
    }

    Sequence sequenceOf(long long manifest) {
        auto r = rows("SELECT CODIGO_CLIENTE, ORDEM_ENTREGA, ORDEM_CARREGAMENTO FROM NORVA_VEN.PEDIDO "
                      "WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(manifest));
        Sequence out;
        for (std::size_t i = 0; i < r.size(); ++i)
            out[r.at(i, 0).asInt()] = {r.at(i, 1).asInt(), r.at(i, 2).asInt()};
        return out;
    }
};

TEST_F(StopSequenceTest, EveryPlannerEndsLoadedInReverseOfDeliveryOrInDeliveryOrderForCrossDocking) {
    const Sequence reverse{{1001, {1, 3}}, {1002, {2, 2}}, {1003, {3, 1}}};
    const Sequence crossDocking{{1001, {1, 1}}, {1002, {2, 2}}, {1003, {3, 3}}};
    for (const std::string planner : {"PathFind", "Roadnet"}) {
        SCOPED_TRACE(planner);
        const long long manifest = importRoute(planner);
        ASSERT_GT(manifest, 0);
        EXPECT_EQ(sequenceOf(manifest), reverse);

        db::executeSql(*s, "UPDATE NORVA_VEN.ROMANEIO SET CROSS_DOCKING = 1 WHERE SEQUENCIAL_ROMANEIO = :R",
                       {{"R", db::Value(manifest)}});
        s->callProcedure(kAjusta, {db::Value(manifest)});
        EXPECT_EQ(sequenceOf(manifest), crossDocking);

        // Back off cross-docking, sequencing again gives the reverse again.
        db::executeSql(*s, "UPDATE NORVA_VEN.ROMANEIO SET CROSS_DOCKING = 0 WHERE SEQUENCIAL_ROMANEIO = :R",
                       {{"R", db::Value(manifest)}});
        s->callProcedure(kAjusta, {db::Value(manifest)});
        EXPECT_EQ(sequenceOf(manifest), reverse);
    }
}

} // namespace
