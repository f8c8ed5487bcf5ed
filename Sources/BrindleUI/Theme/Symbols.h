#pragma once

#include "BrindleCore/Text/Symbol.h"

#include <QColor>
#include <QIcon>
#include <QPen>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace Symbols {
// The line every drawn symbol uses: round ends and joins.
QPen roundPen(const QColor &color, qreal width);
// `size` is the symbol's nominal point size; it is drawn centred in `box`.
void draw(QPainter &painter, Symbol symbol, QRectF box, qreal size, const QColor &color);
// The symbol alone on a transparent `size`-point square at twice the density, for icons and
// labels. Filled symbols take 85 % of the square, so that they weigh what the line drawings
// beside them weigh.
QPixmap pixmap(Symbol symbol, const QColor &color, int size);
// The symbol as a button's icon at `size` points, as `pixmap` draws it; a disabled button shows it
// faded, as it shows its title.
QIcon icon(Symbol symbol, const QColor &color, int size);
// A small indeterminate progress indicator, its spokes turned by `phase` (0...11).
void drawSpinner(QPainter &painter, QRectF box, const QColor &color, int phase);
} // namespace Symbols
