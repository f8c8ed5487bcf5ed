#pragma once

#include <QRectF>

// Where the card's two concentric quota rings lie in their square: strokes are centred on their
// circles, so the outer stroke touches the square and the inner one sits `gap` inside it.
struct QuotaRingGeometry {
    static constexpr double side = 108;
    double lineWidth = 6;
    double gap = 4;

    double outerDiameter() const { return side - lineWidth; }
    double innerDiameter() const { return side - 2 * (lineWidth + gap) - lineWidth; }
    // The circle the stroke of the given diameter follows, centred in a square at `origin`.
    QRectF circle(double diameter, QPointF origin = {}) const;
    // Qt's arc span in 1/16 degrees for a remaining percentage, counted clockwise from 12
    // o'clock; not clamped, so a reading above 100 wraps past the top like the raw fraction.
    static int spanAngle16(int remainingPercent);
    // Qt's start angle for a ring that begins at 12 o'clock.
    static constexpr int startAngle16 = 90 * 16;
};
