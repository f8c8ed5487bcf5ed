/*
 * Builds the island outline from the rectangle's size alone. side is how far the body reaches past
 * the neck on each side. The bottom radius, the neck's inner curve e and the top curve t all
 * derive from side, so the curves shrink together as the body narrows to the neck. At side 0 the
 * outline is a plain rectangle with rounded bottom corners. contains tests the same path in island
 * coordinates.
 */
#include "BrindleUI/Island/IslandShape.h"

#include <algorithm>

QPainterPath IslandShape::path(const QRectF &rect) const {
    const double w = rect.width();
    const double h = rect.height();
    // For example, with w 600 and a neck of 340, side is 130. It is 0 when the rectangle is no
    // wider than the neck.
    const double side = std::max((w - neckWidth) * 0.5, 0.0);
    // The radius grows from 10 at side 0 to 20 once side reaches 24, then is capped at half the
    // width and half the height.
    const double bottom = std::min({10 + 10 * std::min(side / 24, 1.0), w * 0.5, h * 0.5});
    // The neck is kept above the bottom corner and never negative.
    const double n = std::max(std::min(neckHeight, h - bottom), 0.0);
    double e = std::min(n * 0.5, 12.0);
    // On a narrow side the curves are limited to side, so they cannot cross the outer edge.
    if (side < 12) e = std::min(e, side);
    const double t = std::min(n - e, side < 20 ? side : 20.0);

    QPainterPath path;
    if (side > 0) {
        path.moveTo(side - t, 0);
        path.lineTo(w - side + t, 0);
        path.quadTo(w - side, 0, w - side, t);
        path.lineTo(w - side, n - e);
        path.quadTo(w - side, n, w - side + e, n);
        path.lineTo(w, n);
    } else {
        path.moveTo(0, 0);
        path.lineTo(w, 0);
    }
    path.lineTo(w, h - bottom);
    path.quadTo(w, h, w - bottom, h);
    path.lineTo(bottom, h);
    path.quadTo(0, h, 0, h - bottom);
    if (side > 0) {
        path.lineTo(0, n);
        path.lineTo(side - e, n);
        path.quadTo(side, n, side, n - e);
        path.lineTo(side, t);
        path.quadTo(side, 0, side - t, 0);
    }
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

bool IslandShape::contains(QPointF point, QSizeF windowSize, QSizeF islandSize) const {
    if (!(windowSize.width() > 0 && windowSize.height() > 0 && islandSize.width() > 0 && islandSize.height() > 0))
        return false;
    // Half the leftover width is subtracted to undo the horizontal centring; y needs no shift
    // because the island is top-aligned.
    const QPointF shifted(point.x() - (windowSize.width() - islandSize.width()) * 0.5, point.y());
    const QRectF rect(QPointF(0, 0), islandSize);
    if (shifted.x() < 0 || shifted.y() < 0 || shifted.x() > rect.width() || shifted.y() > rect.height()) return false;
    return path(rect).contains(shifted);
}
