#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The symbols of the panel's lists, drawn with the painter like the toolbar's so that no icon
// theme is needed. Each is drawn in one colour, centred in the box it is given.
enum class SectionSymbol {
    checkmark,
    playFill,
    trash,
    checkmarkCircle,
    xmarkCircle,
    minusCircle,
    questionmarkCircle,
    terminalFill,
    chevronRight,
    chevronDown,
    eraser,
    ticket,
    arrowClockwise,
    radiowaves,
};

namespace SectionSymbols {
// `size` is the symbol's nominal point size.
void draw(QPainter &painter, SectionSymbol symbol, QRectF box, qreal size, const QColor &color);
} // namespace SectionSymbols
