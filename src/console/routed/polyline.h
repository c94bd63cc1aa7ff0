#pragma once
// Route lines in the encoded-polyline text that PathFind hands back with each
// route (ROMANEIO.POLYLINE_ROTEIRIZADOR): pairs of latitude and longitude
// deltas, five decimal places, each value in 5-bit groups offset by 63.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace routed {

struct GeoPoint {
    double lat = 0;
    double lon = 0;
    bool operator==(const GeoPoint&) const = default;
};

// A text that is not a complete encoded polyline (a character outside the
// alphabet, a value cut short, a latitude without its longitude).
class PolylineError : public std::runtime_error {
public:
    explicit PolylineError(const std::string& m) : std::runtime_error(m) {}
};

// Decodes the whole text; leading and trailing blanks and line ends (the
// stored column keeps what followed the file's fixed columns) are ignored.
std::vector<GeoPoint> decodePolyline(std::string_view text);

// The inverse, rounding each coordinate to five decimal places; used to
// build lines for fixtures and demo data.
std::string encodePolyline(const std::vector<GeoPoint>& points);

} // namespace routed
