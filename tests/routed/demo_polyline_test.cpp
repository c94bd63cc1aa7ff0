// The demo's PathFind manifests carry route lines the details map can draw:
// each decodes whole and passes by the manifest's stops that have
// coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "console/routed/polyline.h"
#include "database/demo/demo.h"
#include "database/query.h"
#include "database/session.h"
#include "support/erp_database.h"

namespace {

// Generates demo data under a fixed clock, then checks each manifest that has a route line against
// the customer coordinates of its orders. The clock variable is set before the generation and
// removed right after, so later tests in the same process don't inherit it.
TEST(DemoPolylines, EveryDemoRouteLineDecodesAndPassesByItsStops) {
    setenv("ERP_SERVER_CLOCK", "2026-12-15T10:30:00", 1);
    auto session = testsupport::openErpSession();
    db::demo::generate(*session, 400, 7);
    unsetenv("ERP_SERVER_CLOCK");
    const auto lines = db::selectAll(*session, "SELECT SEQUENCIAL_ROMANEIO, POLYLINE_ROTEIRIZADOR FROM "
                                               "NORVA_VEN.ROMANEIO WHERE POLYLINE_ROTEIRIZADOR IS NOT NULL");
    // Without at least one line the loop below would run zero times and the test would pass having
    // checked nothing.
    ASSERT_GT(lines.size(), 0u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto manifest = lines.at(i, 0).asInt();
        SCOPED_TRACE(manifest);
        std::vector<routed::GeoPoint> points;
        ASSERT_NO_THROW(points = routed::decodePolyline(lines.at(i, 1).asString()));
        ASSERT_GE(points.size(), 2u);
        const auto stops = db::selectAll(*session,
                                         "SELECT C.LATITUDE, C.LONGITUDE FROM NORVA_VEN.PEDIDO P JOIN "
                                         "NORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE WHERE "
                                         "P.SEQUENCIAL_ROMANEIO = :M AND C.LATITUDE IS NOT NULL",
                                         {{"M", manifest}});
        for (std::size_t s = 0; s < stops.size(); ++s) {
            const double lat = std::stod(stops.at(s, 0).asString()), lon = std::stod(stops.at(s, 1).asString());
            bool near = false;
            // Compares with the decoded points, not the segments between them, and on each axis
            // separately. 1e-4 degrees is about 11 m of latitude: a stop at -23.55050 matches a
            // point at -23.55046 (0.00004 off), but not one at -23.55070.
            for (const auto& p : points) near = near || (std::abs(p.lat - lat) < 1e-4 && std::abs(p.lon - lon) < 1e-4);
            EXPECT_TRUE(near) << lat << "," << lon;
        }
    }
}

} // namespace
