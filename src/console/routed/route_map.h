#pragma once
// What the route map of the details window draws, worked out without any
// window: the stops of one manifest in loading order, the planner's route
// line, a flat projection that fits them into the panel and a scale bar.
// The drawing is a plain projected sketch (no tiles, no network), which is
// plenty at the size of a delivery route.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/routed/polyline.h"

namespace routed {

// A coordinate as the customer and delivery-place records keep it: text,
// "." or "," as the decimal separator. Nothing for blank, unreadable or
// out-of-range text; a stop at 0,0 is an unfilled record, not a place.
std::optional<double> parseCoordinate(std::string_view text);
std::optional<GeoPoint> parseCoordinates(std::string_view lat, std::string_view lon);

struct MapStop {
    int ordem = 0;                 // loading order (the number drawn)
    std::int64_t pedido = 0;       // order number
    std::string cliente;           // customer name, for the tooltip/legend
    GeoPoint pos;
};

struct RouteMap {
    std::int64_t romaneio = 0;
    std::vector<MapStop> stops;         // in loading order
    std::vector<GeoPoint> line;         // the planner's route, when stored
    bool lineUnreadable = false;        // a stored line that did not decode
    int stopsWithoutCoordinates = 0;    // orders left off the map
};

struct GeoBounds {
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    bool empty = true;
    void extend(const GeoPoint& p);
};
GeoBounds boundsOf(const RouteMap& map);

struct ScreenPoint {
    double x = 0;
    double y = 0;
};

// Equirectangular projection about the middle latitude of the bounds, scaled
// to fit a width x height panel inside the margin and centred. Screen y grows
// downwards. Distances are true at the middle latitude, which for a route
// spanning a few hundred kilometres is within a percent or so.
class Projection {
public:
    static Projection fit(const GeoBounds& bounds, double width, double height, double margin);
    ScreenPoint toScreen(const GeoPoint& p) const;
    double metersPerPixel() const { return metersPerPixel_; }

private:
    double lat0Cos_ = 1;
    double centerX_ = 0, centerY_ = 0;      // metres
    double screenCX_ = 0, screenCY_ = 0;    // pixels
    double metersPerPixel_ = 1;
};

struct ScaleBar {
    double meters = 0;
    double pixels = 0;
    std::string label; // "500 m", "2 km"
};

// The longest 1-2-5 step (1 m, 2 m, 5 m, 10 m … 1000 km) that fits in
// maxPixels at the given scale.
ScaleBar chooseScaleBar(double metersPerPixel, double maxPixels);

// Distance along the earth's surface (haversine), metres.
double distanceMeters(const GeoPoint& a, const GeoPoint& b);

} // namespace routed
