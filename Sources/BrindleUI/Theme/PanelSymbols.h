#pragma once

#include <QColor>
#include <QPen>
#include <QRectF>

class QPainter;

// The panel's symbols, drawn with the painter so that no icon theme is needed (an offscreen
// session has none). Each fills the square it is given, in one colour.
enum class PanelSymbol {
    gear,
    briefcase,
    moonZzz,
    sunFill,
    warningFill,
    network,
    displayWithMoon,
    infoCircle,
};

namespace PanelSymbols {
// The line every drawn symbol uses: round ends and joins.
QPen roundPen(const QColor &color, qreal width);
// `size` is the symbol's nominal point size; it is drawn centred in `box`.
void draw(QPainter &painter, PanelSymbol symbol, QRectF box, qreal size, const QColor &color);
// A small indeterminate progress indicator, its spokes turned by `phase` (0...11).
void drawSpinner(QPainter &painter, QRectF box, const QColor &color, int phase);
} // namespace PanelSymbols
