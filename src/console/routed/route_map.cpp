/*
 * Turns coordinate text and route points into what a panel can draw. Stored text is parsed into
 * points, boundsOf gathers stops and line into one box, and Projection::fit derives from that box
 * the centre and scale that toScreen applies to each point. The resulting metres per pixel is also
 * the input chooseScaleBar needs. Nothing here keeps state between calls apart from the Projection
 * object itself.
 */
#include "console/routed/route_map.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace routed {

namespace {

constexpr double kEarthRadius = 6371008.8; // mean radius, metres
constexpr double kDeg = std::numbers::pi / 180.0;
// A lone stop (or stops on one spot) still gets a sensible zoom: about a
// kilometre across.
constexpr double kMinSpanMeters = 1000.0;

} // namespace

std::optional<double> parseCoordinate(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::string t(text);
    // from_chars reads only a point as decimal mark. "-23,55" becomes -23.55, while "1.234,5"
    // becomes "1.234.5", which is not consumed to its end and is rejected below.
    std::replace(t.begin(), t.end(), ',', '.');
    // from_chars does not accept a leading plus.
    if (t.front() == '+') t.erase(0, 1);
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The end check rejects trailing text, and isfinite is needed because from_chars also reads
    // "inf" and "nan".
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<GeoPoint> parseCoordinates(std::string_view lat, std::string_view lon) {
    auto la = parseCoordinate(lat);
    auto lo = parseCoordinate(lon);
    if (!la || !lo) return std::nullopt;
    if (std::abs(*la) > 90 || std::abs(*lo) > 180) return std::nullopt;
    // Only the pair is refused; a single zero, on the equator or the Greenwich meridian, is kept.
    if (*la == 0 && *lo == 0) return std::nullopt;
    return GeoPoint{*la, *lo};
}

void GeoBounds::extend(const GeoPoint& p) {
    // The first point replaces the zero defaults; merging with them would stretch every box to
    // 0,0.
    if (empty) {
        minLat = maxLat = p.lat;
        minLon = maxLon = p.lon;
        empty = false;
        return;
    }
    minLat = std::min(minLat, p.lat);
    maxLat = std::max(maxLat, p.lat);
    minLon = std::min(minLon, p.lon);
    maxLon = std::max(maxLon, p.lon);
}

GeoBounds boundsOf(const RouteMap& map) {
    GeoBounds b;
    for (const auto& s : map.stops) b.extend(s.pos);
    for (const auto& p : map.line) b.extend(p);
    return b;
}

Projection Projection::fit(const GeoBounds& bounds, double width, double height, double margin) {
    Projection p;
    // At least one usable pixel remains when the margins swallow the panel, which keeps the
    // divisions below away from zero.
    double usableW = std::max(1.0, width - 2 * margin);
    double usableH = std::max(1.0, height - 2 * margin);
    p.screenCX_ = width / 2;
    p.screenCY_ = height / 2;
    if (bounds.empty) {
        p.metersPerPixel_ = kMinSpanMeters / std::min(usableW, usableH);
        return p;
    }
    double lat0 = (bounds.minLat + bounds.maxLat) / 2;
    // A degree of longitude narrows with the cosine of the latitude: at 60 degrees it is half as
    // wide as at the equator. toScreen must use this same factor or points would miss the centre.
    p.lat0Cos_ = std::cos(lat0 * kDeg);
    double x0 = kEarthRadius * bounds.minLon * kDeg * p.lat0Cos_;
    double x1 = kEarthRadius * bounds.maxLon * kDeg * p.lat0Cos_;
    double y0 = kEarthRadius * bounds.minLat * kDeg;
    double y1 = kEarthRadius * bounds.maxLat * kDeg;
    p.centerX_ = (x0 + x1) / 2;
    p.centerY_ = (y0 + y1) / 2;
    double spanX = std::max(x1 - x0, 0.0);
    double spanY = std::max(y1 - y0, 0.0);
    // The tighter direction sets one scale for both axes, so shapes are not distorted. A box of 10
    // km by 2 km in 500 by 400 usable pixels needs 20 and 5 metres per pixel; 20 is taken.
    double mpp = std::max(spanX / usableW, spanY / usableH);
    p.metersPerPixel_ = std::max(mpp, kMinSpanMeters / std::min(usableW, usableH));
    return p;
}

ScreenPoint Projection::toScreen(const GeoPoint& g) const {
    double x = kEarthRadius * g.lon * kDeg * lat0Cos_;
    double y = kEarthRadius * g.lat * kDeg;
    // North is up, so y is subtracted where x is added.
    return {screenCX_ + (x - centerX_) / metersPerPixel_, screenCY_ - (y - centerY_) / metersPerPixel_};
}

ScaleBar chooseScaleBar(double metersPerPixel, double maxPixels) {
    static const double steps[] = {1, 2, 5};
    ScaleBar bar;
    // Written as negated comparisons so that NaN is refused along with zero and negatives.
    if (!(metersPerPixel > 0) || !(maxPixels > 0)) return bar;
    double maxMeters = metersPerPixel * maxPixels;
    // Walk decades from 1 m up to 1000 km and keep the last step that fits.
    for (double decade = 1; decade <= 1e6; decade *= 10) {
        for (double s : steps) {
            double m = s * decade;
            // The break leaves only the inner loop; later decades stop at their first step. At 20
            // m per pixel and 120 pixels, 2400 m are available: 2000 fits, 5000 does not, and the
            // bar is 100 pixels labelled "2 km".
            if (m > maxMeters || m > 1e6) break;
            bar.meters = m;
        }
    }
    if (bar.meters == 0) return bar; // less than a metre available
    bar.pixels = bar.meters / metersPerPixel;
    auto whole = [](double v) { return std::to_string(static_cast<long long>(std::llround(v))); };
    bar.label = bar.meters >= 1000 ? whole(bar.meters / 1000) + " km" : whole(bar.meters) + " m";
    return bar;
}

double distanceMeters(const GeoPoint& a, const GeoPoint& b) {
    double dLat = (b.lat - a.lat) * kDeg;
    double dLon = (b.lon - a.lon) * kDeg;
    double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
               std::cos(a.lat * kDeg) * std::cos(b.lat * kDeg) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root just above 1 for opposite points, where asin would return NaN.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

} // namespace routed
