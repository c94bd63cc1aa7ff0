/*
 * Draws a route map from one stored RouteMap and answers tooltips over it. Nothing computed is
 * kept: each paint and each tooltip fits the projection to the current widget size, so a resize
 * needs no extra step. posicoesParadas gives the disc centres to both the painting and the
 * tooltip, which is why the pointer finds a disc where it was drawn, even when it was moved aside.
 */
#include "console/qt/routed_map_widget.h"

#include <QHelpEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>

namespace routed::qt {

namespace {

constexpr double kMargin = 28;
// In pixels; the spacing of crowded discs and the tooltip's reach are derived from it, so they
// scale along with it.
constexpr double kStopRadius = 10;

} // namespace

RouteMapWidget::RouteMapWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("pnlMapa");
    // Without this the Window colour set below would not be painted behind the map.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xf4, 0xf1, 0xea));
    setPalette(p);
}

void RouteMapWidget::setMap(RouteMap map) {
    map_ = std::move(map);
    update();
}

// The result has one point per stop in the same order, and callers index both lists together.
// Earlier stops keep their place; later ones give way.
std::vector<QPointF> RouteMapWidget::posicoesParadas() const {
    std::vector<QPointF> out;
    if (map_.stops.empty()) return out;
    auto projection = Projection::fit(boundsOf(map_), width(), height(), kMargin);
    for (const auto& stop : map_.stops) {
        auto s = projection.toScreen(stop.pos);
        QPointF c(s.x, s.y);
        // Around a taken place, in steps of a disc, until the disc is free.
        const QPointF base = c;
        // Two stops on the same spot: the second is 0 pixels from the first, under the limit of
        // 16, so try 1 moves it 18 pixels away, where it is free. A third finds that place taken
        // too, and try 2 puts it about 25 pixels from the base in another direction. After 63
        // tries the last candidate is used as it is.
        for (int tentativa = 1; tentativa < 64; ++tentativa) {
            bool livre = true;
            for (const auto& o : out)
                if (QLineF(o, c).length() < kStopRadius * 1.6) livre = false;
            if (livre) break;
            const double angulo = tentativa * 2.39996; // the golden angle spreads the tries evenly
            const double raio = kStopRadius * 1.8 * std::sqrt(static_cast<double>(tentativa));
            c = base + QPointF(raio * std::cos(angulo), raio * std::sin(angulo));
        }
        out.push_back(c);
    }
    return out;
}

QString RouteMapWidget::dicaEm(const QPointF& ponto) const {
    const auto posicoes = posicoesParadas();
    QStringList linhas;
    for (std::size_t i = 0; i < posicoes.size(); ++i) {
        // The reach is 12 pixels from the centre, slightly more than the disc. Discs that still
        // overlap each add a line.
        if (QLineF(posicoes[i], ponto).length() > kStopRadius + 2) continue;
        const auto& s = map_.stops[i];
        // The customer name is inserted last, so a percent sign in it cannot be taken for a
        // placeholder.
        linhas << QString::fromUtf8("%1 - pedido %2 - %3")
                      .arg(s.ordem)
                      .arg(s.pedido)
                      .arg(QString::fromStdString(s.cliente));
    }
    return linhas.join('\n');
}

bool RouteMapWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString dica = dicaEm(help->pos());
        // Hiding the tip here keeps the text of a stop from lingering when the pointer is over
        // none.
        if (dica.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), dica, this);
        return true;
    }
    return QWidget::event(e);
}

void RouteMapWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();

    QString nota;
    if (map_.romaneio == 0)
        nota = QStringLiteral("Nenhum romaneio selecionado.");
    else if (map_.stops.empty() && map_.line.empty())
        nota = QStringLiteral("Romaneio %1: pedidos sem coordenadas.").arg(map_.romaneio);
    // Without a manifest or any point to draw, only the centred note appears and no projection is
    // fitted.
    if (!nota.isEmpty()) {
        painter.setPen(QColor(0x60, 0x60, 0x60));
        painter.drawText(rect(), Qt::AlignCenter, nota);
        return;
    }

    // Same bounds, size and margin as in posicoesParadas, so the line and the discs share one
    // scale.
    auto projection = Projection::fit(boundsOf(map_), w, h, kMargin);
    auto toQt = [&](const GeoPoint& g) {
        auto s = projection.toScreen(g);
        return QPointF(s.x, s.y);
    };

    // The planner's line, under the stops.
    if (map_.line.size() >= 2) {
        QPainterPath path(toQt(map_.line.front()));
        for (std::size_t i = 1; i < map_.line.size(); ++i) path.lineTo(toQt(map_.line[i]));
        // The same path is drawn twice: 7 pixels of pale white, then 4 of blue, which leaves a
        // light edge of 1.5 pixels on each side.
        painter.setPen(QPen(QColor(255, 255, 255, 200), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.setPen(QPen(QColor(0x1f, 0x6f, 0xd1), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }

    // Stops: numbered discs in loading order; the first loaded in green.
    QFont font = painter.font();
    font.setBold(true);
    // Never below 6 points: a 10-point font gives 8.5, a 6-point font stays at 6 instead of 5.1.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    painter.setFont(font);
    const auto posicoes = posicoesParadas();
    for (std::size_t i = 0; i < map_.stops.size(); ++i) {
        const auto& stop = map_.stops[i];
        const QPointF c = posicoes[i];
        // Green goes by position in the list, while the number drawn comes from stop.ordem.
        QColor fill = i == 0 ? QColor(0x2e, 0x8b, 0x57) : QColor(0xc0, 0x39, 0x2b);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(fill);
        painter.drawEllipse(c, kStopRadius, kStopRadius);
        painter.setPen(Qt::white);
        // The text box is 30 pixels wide against a disc of 20, which leaves room for longer
        // numbers.
        painter.drawText(QRectF(c.x() - kStopRadius * 1.5, c.y() - kStopRadius, kStopRadius * 3, kStopRadius * 2),
                         Qt::AlignCenter, QString::number(stop.ordem));
    }

    // Scale bar, bottom left.
    auto bar = chooseScaleBar(projection.metersPerPixel(), std::min(160.0, w / 3));
    // Back from the small bold font of the stops to the widget's own.
    painter.setFont(this->font());
    // The bar was limited to a third of the width and at most 160 pixels: 300 pixels of width
    // allow 100, 600 allow 160. A length of zero draws nothing.
    if (bar.pixels > 0) {
        const double x0 = 12, y0 = h - 14;
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPointF(x0, y0), QPointF(x0 + bar.pixels, y0));
        painter.drawLine(QPointF(x0, y0 - 5), QPointF(x0, y0 + 1));
        painter.drawLine(QPointF(x0 + bar.pixels, y0 - 5), QPointF(x0 + bar.pixels, y0 + 1));
        painter.drawText(QPointF(x0 + 2, y0 - 7), QString::fromStdString(bar.label));
    }

    // What the drawing leaves out, top left.
    QStringList avisos;
    avisos << QStringLiteral("Romaneio %1: %2 parada(s), numeradas na ordem de carregamento")
                  .arg(map_.romaneio)
                  .arg(map_.stops.size());
    if (map_.stopsWithoutCoordinates > 0)
        avisos << QStringLiteral("%1 pedido(s) sem coordenadas").arg(map_.stopsWithoutCoordinates);
    if (map_.lineUnreadable) avisos << QStringLiteral("Traçado da rota ilegível");
    painter.setPen(QColor(0x30, 0x30, 0x30));
    // Drawn last, so the text stays readable over the route.
    painter.drawText(QRectF(10, 6, w - 20, 60), Qt::AlignLeft | Qt::AlignTop, avisos.join('\n'));
}

} // namespace routed::qt
