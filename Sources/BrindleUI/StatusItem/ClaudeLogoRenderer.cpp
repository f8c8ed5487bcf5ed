#include "BrindleUI/StatusItem/ClaudeLogoRenderer.h"

#include "BrindleUI/StatusItem/LogoArtwork.h"

#include <QPainterPath>
#include <QTransform>
#include <QtMath>

namespace ClaudeLogoRenderer {

namespace {
// A starburst of twelve tapered rays, long and short in turn, around a small disc; drawn in a
// 100 x 100 box centred on the origin and scaled into the mark's square.
QPainterPath starburst() {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    constexpr int rayCount = 12;
    for (int i = 0; i < rayCount; ++i) {
        const qreal length = i % 2 == 0 ? 50.0 : 40.0;
        QPainterPath ray;
        ray.moveTo(-6.5, -6);
        ray.lineTo(-3.2, -length + 3.2);
        ray.quadTo(0, -length - 1.5, 3.2, -length + 3.2);
        ray.lineTo(6.5, -6);
        ray.closeSubpath();
        path.addPath(QTransform().rotate(i * 360.0 / rayCount).map(ray));
    }
    path.addEllipse(QPointF(0, 0), 11, 11);
    return path;
}
} // namespace

QImage image() {
    return LogoArtwork::draw([](QPainter &painter) {
        // The rectangle (1, 1, 15, 15); the square is symmetric, so either origin convention fits.
        painter.translate(1 + 7.5, 1 + 7.5);
        painter.scale(15.0 / 100.0, 15.0 / 100.0);
        painter.fillPath(starburst(), Qt::black);
    });
}

} // namespace ClaudeLogoRenderer
