#pragma once

#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Views/TextFit.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <algorithm>

// The few colours and text helpers that the island's card and its rows share.
namespace IslandInk {

inline QColor green() { return QColor::fromRgbF(0.20f, 0.78f, 0.35f); }
inline QColor orange() { return QColor::fromRgbF(1.0f, 0.58f, 0.0f); }
inline QColor gray() { return QColor::fromRgbF(0.56f, 0.56f, 0.58f); }
inline QColor systemAccent() { return QColor::fromRgbF(0.0f, 0.48f, 1.0f); }
inline QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// One line; where it does not fit it ends in an ellipsis after the last whole word that does.
inline void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, QColor color,
                     Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, alignment, TextFit::elideWords(text, QFontMetricsF(font), rect.width()));
}

inline double textWidth(const QString &text, const QFont &font) { return QFontMetricsF(font).horizontalAdvance(text); }

// A symbol and a text after it, as a button's label; the symbol is as tall as the font's size.
constexpr double labelSpacing = 4;
inline double symbolSize(const QFont &font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(); }
inline double labelWidth(const QString &text, const QFont &font) {
    return symbolSize(font) + labelSpacing + textWidth(text, font);
}
// Left, right or centred in `rect` as `alignment` says; the text gives way where room is short.
inline void drawLabel(QPainter &painter, const QRectF &rect, Symbol symbol, const QString &text, const QFont &font,
                      QColor color, Qt::Alignment alignment = Qt::AlignLeft) {
    const double size = symbolSize(font);
    const double width = std::min(labelWidth(text, font), rect.width());
    double x = rect.left();
    if (alignment.testFlag(Qt::AlignRight)) x = rect.right() - width;
    if (alignment.testFlag(Qt::AlignHCenter)) x = rect.center().x() - width / 2;
    Symbols::draw(painter, symbol, QRectF(x, rect.center().y() - size / 2, size, size), size, color);
    const double textLeft = x + size + labelSpacing;
    drawText(painter, QRectF(textLeft, rect.top(), rect.right() - textLeft, rect.height()), text, font, color);
}

inline void paintDot(QPainter &painter, QPointF centre, double diameter, QColor color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

} // namespace IslandInk
