#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>

// The few colours and text helpers that the island's card and its rows share.
namespace IslandInk {

inline QColor green() { return QColor::fromRgbF(0.20f, 0.78f, 0.35f); }
inline QColor orange() { return QColor::fromRgbF(1.0f, 0.58f, 0.0f); }
inline QColor gray() { return QColor::fromRgbF(0.56f, 0.56f, 0.58f); }
inline QColor systemAccent() { return QColor::fromRgbF(0.0f, 0.48f, 1.0f); }
inline QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// One line, cut with an ellipsis where it does not fit.
inline void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, QColor color,
                     Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft) {
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, alignment, shown);
}

inline double textWidth(const QString &text, const QFont &font) { return QFontMetricsF(font).horizontalAdvance(text); }

inline void paintDot(QPainter &painter, QPointF centre, double diameter, QColor color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

} // namespace IslandInk
