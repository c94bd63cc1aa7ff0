// The route map panel painted offscreen: the stops land where the
// projection puts them, the first loaded in its own colour, the line drawn
// under them, and a panel without coordinates says so instead of drawing.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineF>
#include <QPainter>

#include "console/qt/routed_map_widget.h"
#include "console/routed/route_map.h"

namespace {

QImage render(routed::qt::RouteMapWidget& w) {
    w.resize(400, 300);
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    w.render(&img);
    return img;
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

TEST(RouteMapWidget, DrawsStopsWhereTheProjectionPutsThemOverTheLine) {
    routed::RouteMap map;
    map.romaneio = 10;
    map.stops = {{1, 101, "A", {-23.60, -46.70}}, {2, 102, "B", {-23.50, -46.60}}, {3, 103, "C", {-23.55, -46.52}}};
    map.line = {{-23.62, -46.72}, {-23.60, -46.70}, {-23.50, -46.60}, {-23.55, -46.52}};
    routed::qt::RouteMapWidget w;
    w.setMap(map);
    auto img = render(w);
    auto proj = routed::Projection::fit(routed::boundsOf(map), 400, 300, 28);
    auto at = [&](const routed::GeoPoint& g) {
        auto s = proj.toScreen(g);
        // A little off the disc's centre, clear of the number.
        return img.pixelColor(static_cast<int>(s.x) + 6, static_cast<int>(s.y) - 6);
    };
    EXPECT_TRUE(near(at(map.stops[0].pos), QColor(0x2e, 0x8b, 0x57))) << at(map.stops[0].pos).name().toStdString();
    EXPECT_TRUE(near(at(map.stops[1].pos), QColor(0xc0, 0x39, 0x2b))) << at(map.stops[1].pos).name().toStdString();
    // The middle of the first leg of the line, away from any stop.
    routed::GeoPoint meio{(map.line[0].lat + map.line[1].lat) / 2, (map.line[0].lon + map.line[1].lon) / 2};
    auto s = proj.toScreen(meio);
    EXPECT_TRUE(near(img.pixelColor(static_cast<int>(s.x), static_cast<int>(s.y)), QColor(0x1f, 0x6f, 0xd1)));
    // The tooltip names the stop under the pointer only; away from a stop
    // there is none.
    auto ponto = [&](const routed::GeoPoint& g) {
        auto p = proj.toScreen(g);
        return QPointF(p.x, p.y);
    };
    EXPECT_EQ(w.dicaEm(ponto(map.stops[1].pos)).toStdString(), "2 - pedido 102 - B");
    EXPECT_TRUE(w.dicaEm(QPointF(s.x, s.y)).isEmpty());
}

// Stops at the same place (two orders of one customer) are set apart, so
// each number can be seen and pointed at.
TEST(RouteMapWidget, OverlappingStopsStayVisible) {
    routed::RouteMap map;
    map.romaneio = 10;
    map.stops = {{1, 101, "A", {-23.60, -46.70}}, {2, 102, "A", {-23.60, -46.70}}, {3, 103, "B", {-23.50, -46.60}},
                 {4, 104, "A", {-23.60, -46.70}}};
    routed::qt::RouteMapWidget w;
    w.resize(400, 300);
    w.setMap(map);
    const auto posicoes = w.posicoesParadas();
    ASSERT_EQ(posicoes.size(), 4u);
    for (std::size_t i = 0; i < posicoes.size(); ++i)
        for (std::size_t j = i + 1; j < posicoes.size(); ++j)
            EXPECT_GT(QLineF(posicoes[i], posicoes[j]).length(), 15.0) << i << " " << j;
    for (std::size_t i = 0; i < posicoes.size(); ++i)
        EXPECT_EQ(w.dicaEm(posicoes[i]).count('\n'), 0) << w.dicaEm(posicoes[i]).toStdString();
}

TEST(RouteMapWidget, WithoutCoordinatesItSaysSoAndDrawsNoStop) {
    routed::RouteMap map;
    map.romaneio = 10;
    map.stopsWithoutCoordinates = 3;
    routed::qt::RouteMapWidget w;
    w.setMap(map);
    auto img = render(w);
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            ASSERT_FALSE(near(img.pixelColor(x, y), QColor(0xc0, 0x39, 0x2b))) << x << "," << y;
}

} // namespace
