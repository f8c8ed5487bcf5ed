#pragma once

#include "BrindleUI/Theme/Symbols.h"

// The older names of the shared symbols, kept for the settings window and the first-run guide
// until they draw with `Symbols` themselves.
using PanelSymbol = Symbol;

namespace PanelSymbols {
inline QPen roundPen(const QColor &color, qreal width) { return Symbols::roundPen(color, width); }
inline void draw(QPainter &painter, Symbol symbol, QRectF box, qreal size, const QColor &color) {
    Symbols::draw(painter, symbol, box, size, color);
}
} // namespace PanelSymbols
