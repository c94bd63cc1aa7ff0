#include <gtest/gtest.h>

#include <cmath>

#include "console/routed/route_map.h"

namespace {

using routed::GeoPoint;

TEST(RouteMapCoordinates, ReadsTheRecordsTextForms) {
    struct Case {
        const char* lat;
        const char* lon;
        bool ok;
        double wantLat, wantLon;
    } cases[] = {
        {"-23.5505", "-46.6333", true, -23.5505, -46.6333},
        {"-23,5505", "-46,6333", true, -23.5505, -46.6333},   // decimal comma
        {" -22.9068 ", "+43.1729", true, -22.9068, 43.1729},  // padded, explicit sign
        {"", "-46.6", false, 0, 0},                           // blank
        {"-23.5x", "-46.6", false, 0, 0},                     // not a number
        {"0", "0", false, 0, 0},                              // unfilled record
        {"-91", "10", false, 0, 0},                           // out of range
        {"10", "180.5", false, 0, 0},
    };
    for (const auto& c : cases) {
        auto p = routed::parseCoordinates(c.lat, c.lon);
        ASSERT_EQ(p.has_value(), c.ok) << c.lat << " " << c.lon;
        if (!p) continue;
        EXPECT_DOUBLE_EQ(p->lat, c.wantLat);
        EXPECT_DOUBLE_EQ(p->lon, c.wantLon);
    }
}

TEST(RouteMapProjection, FitsTheBoundsCentredAndNorthUp) {
    routed::RouteMap map;
    map.stops = {{1, 10, "A", {-23.60, -46.70}}, {2, 11, "B", {-23.50, -46.60}}};
    map.line = {{-23.65, -46.75}, {-23.45, -46.55}};
    auto bounds = routed::boundsOf(map);
    EXPECT_DOUBLE_EQ(bounds.minLat, -23.65);
    EXPECT_DOUBLE_EQ(bounds.maxLon, -46.55);

    const double w = 400, h = 300, margin = 20;
    auto proj = routed::Projection::fit(bounds, w, h, margin);
    auto sw = proj.toScreen({bounds.minLat, bounds.minLon});
    auto ne = proj.toScreen({bounds.maxLat, bounds.maxLon});
    // Everything inside the margins, and the tighter axis touches them.
    for (auto p : {sw, ne}) {
        EXPECT_GE(p.x, margin - 1e-6);
        EXPECT_LE(p.x, w - margin + 1e-6);
        EXPECT_GE(p.y, margin - 1e-6);
        EXPECT_LE(p.y, h - margin + 1e-6);
    }
    EXPECT_TRUE(std::abs(ne.y - sw.y) >= h - 2 * margin - 1e-6 || std::abs(ne.x - sw.x) >= w - 2 * margin - 1e-6);
    // North is up, east is right, and the middle is the panel's centre.
    EXPECT_LT(ne.y, sw.y);
    EXPECT_GT(ne.x, sw.x);
    EXPECT_NEAR((sw.x + ne.x) / 2, w / 2, 1e-6);
    EXPECT_NEAR((sw.y + ne.y) / 2, h / 2, 1e-6);
    // The scale agrees with the real distance between the two corners'
    // latitude lines (a north-south distance is exact in this projection).
    double northSouth = routed::distanceMeters({bounds.minLat, -46.6}, {bounds.maxLat, -46.6});
    EXPECT_NEAR(std::abs(ne.y - sw.y) * proj.metersPerPixel(), northSouth, northSouth * 1e-3);
}

TEST(RouteMapProjection, ALoneStopGetsAKilometreWideView) {
    routed::GeoBounds b;
    b.extend({-23.5, -46.6});
    auto proj = routed::Projection::fit(b, 300, 300, 25);
    auto p = proj.toScreen({-23.5, -46.6});
    EXPECT_NEAR(p.x, 150, 1e-6);
    EXPECT_NEAR(p.y, 150, 1e-6);
    EXPECT_NEAR(proj.metersPerPixel(), 1000.0 / 250, 1e-9);
}

TEST(RouteMapScaleBar, PicksTheLongestOneTwoFiveStepThatFits) {
    struct Case {
        double metersPerPixel, maxPixels, meters;
        const char* label;
    } cases[] = {
        {10, 120, 1000, "1 km"},     // 1200 m available
        {10, 100, 1000, "1 km"},     // exactly fits
        {10, 99, 500, "500 m"},
        {1, 150, 100, "100 m"},
        {40, 120, 2000, "2 km"},     // 4800 m
        {0.05, 100, 5, "5 m"},
        {1000, 120, 100000, "100 km"},
        {20000, 120, 1000000, "1000 km"}, // capped at 1000 km
    };
    for (const auto& c : cases) {
        auto bar = routed::chooseScaleBar(c.metersPerPixel, c.maxPixels);
        EXPECT_DOUBLE_EQ(bar.meters, c.meters) << c.metersPerPixel << " x " << c.maxPixels;
        EXPECT_EQ(bar.label, c.label);
        EXPECT_NEAR(bar.pixels, c.meters / c.metersPerPixel, 1e-9);
        EXPECT_LE(bar.pixels, c.maxPixels + 1e-9);
    }
    EXPECT_EQ(routed::chooseScaleBar(0.001, 100).meters, 0); // under a metre: no bar
}

} // namespace
