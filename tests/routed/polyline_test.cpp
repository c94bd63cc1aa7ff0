#include <gtest/gtest.h>

#include "console/routed/polyline.h"

namespace {

using routed::GeoPoint;

void expectPoints(const std::vector<GeoPoint>& got, const std::vector<GeoPoint>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].lat, want[i].lat, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].lon, want[i].lon, 1e-9) << "point " << i;
    }
}

TEST(Polyline, DecodesTheWellKnownExample) {
    expectPoints(routed::decodePolyline("_p~iF~ps|U_ulLnnqC_mqNvxq`@"),
                 {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}});
}

TEST(Polyline, IgnoresSurroundingBlanksAndLineEnd) {
    // What a fixed-width return line leaves after its last column.
    expectPoints(routed::decodePolyline("  _p~iF~ps|U\r\n"), {{38.5, -120.2}});
    EXPECT_TRUE(routed::decodePolyline("").empty());
    EXPECT_TRUE(routed::decodePolyline("   ").empty());
}

TEST(Polyline, EncodeThenDecodeKeepsFiveDecimals) {
    // Southern and western hemispheres, a repeated point (zero deltas) and
    // values that need rounding.
    std::vector<GeoPoint> route{{-23.550520, -46.633308}, {-23.55052, -46.633308}, {-22.906847, -43.172896},
                                {-23.000004, -46.999996}, {0.00001, -0.00001}};
    auto decoded = routed::decodePolyline(routed::encodePolyline(route));
    ASSERT_EQ(decoded.size(), route.size());
    for (std::size_t i = 0; i < route.size(); ++i) {
        EXPECT_NEAR(decoded[i].lat, route[i].lat, 0.5e-5 + 1e-12);
        EXPECT_NEAR(decoded[i].lon, route[i].lon, 0.5e-5 + 1e-12);
    }
    EXPECT_EQ(routed::encodePolyline({{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}),
              "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
}

TEST(Polyline, RejectsMalformedText) {
    const char* cases[] = {
        "_p~iF~ps|",    // value cut short (continuation bit on the last character)
        "_p~iF",        // latitude without longitude
        "_p~iF ~ps|U",  // blank inside the line: outside the alphabet
        "_p~iF~ps|U\x7f", // DEL is outside the alphabet
        "~~~~~~~~~~~~?", // far more groups than any coordinate needs
    };
    for (const char* c : cases) EXPECT_THROW(routed::decodePolyline(c), routed::PolylineError) << c;
}

} // namespace
