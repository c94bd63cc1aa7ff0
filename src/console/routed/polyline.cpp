/*
 * Converts route lines between points and their text form. Both directions work on whole
 * hundred-thousandths of a degree and store each point as the difference from the previous one,
 * the first being measured from 0,0. The two value helpers handle the characters, while the public
 * functions keep the running latitude and longitude.
 */
#include "console/routed/polyline.h"

#include <cmath>
#include <cstdint>

#include "common/text.h"

namespace routed {

namespace {

constexpr double kPrecision = 1e5;

// Reads one signed value starting at pos; advances pos past it.
std::int64_t readValue(std::string_view text, std::size_t& pos) {
    std::uint64_t result = 0;
    int shift = 0;
    while (true) {
        if (pos >= text.size()) throw PolylineError("polyline value cut short at position " + std::to_string(pos));
        int c = static_cast<unsigned char>(text[pos]) - 63;
        if (c < 0 || c > 63)
            throw PolylineError("invalid polyline character at position " + std::to_string(pos));
        ++pos;
        // 35 bits hold any coordinate times 1e5 with room to spare; more
        // groups than that is noise, not a coordinate.
        if (shift > 30) throw PolylineError("polyline value too long at position " + std::to_string(pos));
        // Groups arrive lowest bits first, so each one lands five bits above the last; bit 0x20
        // says another group follows.
        result |= static_cast<std::uint64_t>(c & 0x1f) << shift;
        shift += 5;
        if (c < 0x20) break;
    }
    auto value = static_cast<std::int64_t>(result >> 1);
    // The lowest bit carries the sign. For example, 5 gives value 2 with the bit set, and ~2 is
    // -3; writeValue turns -3 back into 5.
    return (result & 1) ? ~value : value;
}

void writeValue(std::int64_t value, std::string& out) {
    std::uint64_t v = static_cast<std::uint64_t>(value) << 1;
    if (value < 0) v = ~v;
    while (v >= 0x20) {
        out.push_back(static_cast<char>((0x20 | (v & 0x1f)) + 63));
        v >>= 5;
    }
    out.push_back(static_cast<char>(v + 63));
}

} // namespace

std::vector<GeoPoint> decodePolyline(std::string_view text) {
    text = common::trimView(text);
    std::vector<GeoPoint> points;
    std::size_t pos = 0;
    std::int64_t lat = 0, lon = 0;
    while (pos < text.size()) {
        lat += readValue(text, pos);
        // Checked here so that a missing longitude gets its own message instead of readValue's
        // "cut short".
        if (pos >= text.size()) throw PolylineError("polyline latitude without longitude");
        lon += readValue(text, pos);
        points.push_back({static_cast<double>(lat) / kPrecision, static_cast<double>(lon) / kPrecision});
    }
    return points;
}

std::string encodePolyline(const std::vector<GeoPoint>& points) {
    std::string out;
    std::int64_t prevLat = 0, prevLon = 0;
    for (const auto& p : points) {
        auto lat = static_cast<std::int64_t>(std::llround(p.lat * kPrecision));
        auto lon = static_cast<std::int64_t>(std::llround(p.lon * kPrecision));
        // Differences are taken between rounded values, the same ones the decoder adds up, so
        // rounding errors do not build up along the line.
        writeValue(lat - prevLat, out);
        writeValue(lon - prevLon, out);
        prevLat = lat;
        prevLon = lon;
    }
    return out;
}

} // namespace routed
