#pragma once
// The route map panel of the details window: the current manifest's stops,
// numbered in loading order, over the planner's route line, with a scale
// bar. A projected sketch drawn locally; it needs no map tiles or network.
#include <QPointF>
#include <QWidget>
#include <vector>

#include "console/routed/route_map.h"

namespace routed::qt {

class RouteMapWidget : public QWidget {
    Q_OBJECT
public:
    explicit RouteMapWidget(QWidget* parent = nullptr);

    void setMap(RouteMap map);
    const RouteMap& map() const { return map_; }
    // Where each stop's disc is drawn: stops that would cover one another
    // are set apart around their place, so every number stays visible.
    std::vector<QPointF> posicoesParadas() const;
    // The tooltip at a point: the stop(s) under it, or nothing.
    QString dicaEm(const QPointF& ponto) const;

    QSize sizeHint() const override { return {480, 420}; }
    QSize minimumSizeHint() const override { return {220, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    RouteMap map_;
};

} // namespace routed::qt
