#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The island's outline: a neck level with the top bar widening into a body with rounded bottom
// corners. The path is computed from the rectangle it is drawn in, so the outline morphs
// continuously while the window animates between the collapsed and open sizes; the same path
// decides whether the pointer is over the island.
struct IslandShape {
    double neckWidth = 340;
    double neckHeight = 32;

    // Closed outline for the rectangle's size, built at the origin (y grows downward).
    QPainterPath path(const QRectF &rect) const;
    // `point` in window coordinates; the island is drawn top-aligned and centred horizontally.
    bool contains(QPointF point, QSizeF windowSize, QSizeF islandSize) const;
};
