/*
 * Paints the symbol into a pixmap with twice the pixels and a device pixel ratio of 2, so drawing
 * uses `size`-point coordinates; size 16 gives a 32×32 buffer.
 */
#include "BrindleApp/RuleEditors/SymbolIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon symbolIcon(Symbol symbol, const QColor &color, int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::draw(painter, symbol, QRectF(0, 0, size, size), size, color);
    // The painter must finish before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}
