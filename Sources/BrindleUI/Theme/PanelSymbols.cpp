/*
 * Paints the panel's small vector symbols and a busy spinner with QPainter. draw centres a square
 * of the requested size in the box and passes its centre, bounds or half-side to one helper per
 * symbol, so every symbol scales with size. draw and drawSpinner save and restore the painter, so
 * pens, brushes and render hints set while drawing don't reach the caller. Shapes built from
 * unions or subtractions are filled as one path.
 */
#include "BrindleUI/Theme/PanelSymbols.h"

#include "BrindleUI/Theme/PanelTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace PanelSymbols {

// Round caps and joins make strokes end and turn softly; every stroked symbol uses this pen.
QPen roundPen(const QColor &color, qreal width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

namespace {

void gear(QPainter &p, QPointF c, qreal r, const QColor &color) {
    QPainterPath teeth;
    constexpr int count = 8;
    // Eight teeth, each a rounded bar from the rim inward by half the radius, rotated about the
    // centre.
    for (int i = 0; i < count; ++i) {
        const qreal angle = i * 360.0 / count;
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(angle);
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-r * 0.18, -r, r * 0.36, r * 0.5), r * 0.08, r * 0.08);
        teeth.addPath(t.map(tooth));
    }
    QPainterPath body;
    body.addEllipse(c, r * 0.74, r * 0.74);
    QPainterPath hole;
    hole.addEllipse(c, r * 0.32, r * 0.32);
    // Uniting the teeth with the body before filling paints each pixel once, so a translucent
    // colour shows no darker overlaps; the hole then goes through both.
    p.fillPath(teeth.united(body).subtracted(hole), color);
}

void briefcase(QPainter &p, QRectF b, const QColor &color) {
    const qreal w = b.width(), h = b.height();
    // The bag takes the lower part of the box. The handle is a smaller rounded rectangle above it,
    // and a line crosses the bag at 42 percent of its height.
    const QRectF bag(b.left() + w * 0.08, b.top() + h * 0.3, w * 0.84, h * 0.58);
    p.setPen(roundPen(color, w * 0.085));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bag, w * 0.1, w * 0.1);
    p.drawRoundedRect(QRectF(b.left() + w * 0.34, b.top() + h * 0.14, w * 0.32, h * 0.16), w * 0.05, w * 0.05);
    p.drawLine(QPointF(bag.left(), bag.top() + bag.height() * 0.42),
               QPointF(bag.right(), bag.top() + bag.height() * 0.42));
}

QPainterPath crescent(QPointF c, qreal r) {
    QPainterPath moon;
    moon.addEllipse(c, r, r);
    QPainterPath bite;
    // The bite is centred up and to the right (y grows downwards), leaving the crescent on the
    // lower left.
    bite.addEllipse(c + QPointF(r * 0.55, -r * 0.45), r * 0.85, r * 0.85);
    return moon.subtracted(bite);
}

void zee(QPainter &p, QPointF topLeft, qreal s, const QColor &color, qreal width) {
    p.setPen(roundPen(color, width));
    QPolygonF z;
    // Top edge, then a diagonal down to the bottom-left, then the bottom edge: a Z of side s.
    z << topLeft << topLeft + QPointF(s, 0) << topLeft + QPointF(0, s) << topLeft + QPointF(s, s);
    p.drawPolyline(z);
}

void sun(QPainter &p, QPointF c, qreal r, const QColor &color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r * 0.45, r * 0.45);
    p.setPen(roundPen(color, r * 0.16));
    // Eight rays, one every 45 degrees, run from 0.68r to 0.95r, clear of the 0.45r disc.
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(i * 45.0);
        const QPointF d(qCos(a), qSin(a));
        p.drawLine(c + d * r * 0.68, c + d * r * 0.95);
    }
}

void warning(QPainter &p, QRectF b, const QColor &color) {
    QPainterPath triangle;
    triangle.moveTo(b.center().x(), b.top() + b.height() * 0.08);
    triangle.lineTo(b.right() - b.width() * 0.04, b.bottom() - b.height() * 0.1);
    triangle.lineTo(b.left() + b.width() * 0.04, b.bottom() - b.height() * 0.1);
    triangle.closeSubpath();
    QPainterPath mark;
    const qreal x = b.center().x(), w = b.width() * 0.1;
    mark.addRoundedRect(QRectF(x - w / 2, b.top() + b.height() * 0.35, w, b.height() * 0.28), w / 2, w / 2);
    mark.addEllipse(QPointF(x, b.top() + b.height() * 0.74), w * 0.6, w * 0.6);
    // The exclamation bar and dot are subtracted, so they show through as holes rather than being
    // drawn in another colour.
    p.fillPath(triangle.subtracted(mark), color);
}

void globe(QPainter &p, QPointF c, qreal r, const QColor &color) {
    p.setPen(roundPen(color, r * 0.13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    // A narrower ellipse of the same height stands for the meridians.
    p.drawEllipse(c, r * 0.42, r);
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.drawLine(c - QPointF(0, r), c + QPointF(0, r));
}

void display(QPainter &p, QRectF b, const QColor &color) {
    const qreal w = b.width(), h = b.height();
    p.setPen(roundPen(color, w * 0.08));
    p.setBrush(Qt::NoBrush);
    const QRectF screen(b.left() + w * 0.06, b.top() + h * 0.16, w * 0.88, h * 0.56);
    p.drawRoundedRect(screen, w * 0.07, w * 0.07);
    // The stand runs from the screen's bottom to 84 percent of the height, and the base line sits
    // at 86 percent.
    p.drawLine(QPointF(b.center().x(), screen.bottom()), QPointF(b.center().x(), b.top() + h * 0.84));
    p.drawLine(QPointF(b.left() + w * 0.3, b.top() + h * 0.86), QPointF(b.right() - w * 0.3, b.top() + h * 0.86));
}

} // namespace

void draw(QPainter &painter, PanelSymbol symbol, QRectF box, qreal size, const QColor &color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    // b is a square of side size centred in the box, and r is half that side.
    const QRectF b(c.x() - size / 2, c.y() - size / 2, size, size);
    const qreal r = size / 2;
    switch (symbol) {
    case PanelSymbol::gear:
        gear(painter, c, r, color);
        break;
    case PanelSymbol::briefcase:
        briefcase(painter, b, color);
        break;
    case PanelSymbol::moonZzz:
        // The moon sits a little left of and below centre, with the Z at the top right.
        painter.fillPath(crescent(c + QPointF(-r * 0.2, r * 0.15), r * 0.72), color);
        zee(painter, QPointF(b.left() + size * 0.62, b.top() + size * 0.02), size * 0.24, color, size * 0.07);
        break;
    case PanelSymbol::sunFill:
        sun(painter, c, r, color);
        break;
    case PanelSymbol::warningFill:
        warning(painter, b, color);
        break;
    case PanelSymbol::network:
        globe(painter, c, r * 0.86, color);
        break;
    case PanelSymbol::displayWithMoon: {
        display(painter, b, color);
        // The moon on the display's top trailing corner, moved 3 right and 3 up.
        const qreal moon = 8 * size / 15;
        painter.fillPath(crescent(QPointF(b.right() - moon * 0.35 + 3, b.top() + moon * 0.35 - 3), moon * 0.45), color);
        break;
    }
    case PanelSymbol::infoCircle:
        // A ring, then a thicker stem below the centre, then a dot above it.
        painter.setPen(roundPen(color, size * 0.09));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, r * 0.88, r * 0.88);
        painter.setPen(roundPen(color, size * 0.12));
        painter.drawLine(c + QPointF(0, -r * 0.05), c + QPointF(0, r * 0.45));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(c + QPointF(0, -r * 0.42), size * 0.07, size * 0.07);
        break;
    }
    painter.restore();
}

void drawSpinner(QPainter &painter, QRectF box, const QColor &color, int phase) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    // The spinner fits the shorter side of the box.
    const qreal r = std::min(box.width(), box.height()) / 2;
    for (int i = 0; i < 12; ++i) {
        QColor spoke = color;
        // Alpha runs from 0.25 to 1 around the ring. (i + 12 - phase) % 12 is 11 for spoke phase -
        // 1, the brightest, and 0 for spoke phase, the dimmest. At phase 0, spoke 11 is at full
        // alpha and spoke 0 at a quarter. For phases from 0 to 12 the remainder stays within
        // 0...11.
        spoke.setAlphaF(color.alphaF() * (0.25 + 0.75 * ((i + 12 - phase) % 12) / 11.0));
        painter.setPen(roundPen(spoke, r * 0.2));
        // Spoke 0 points straight up, since -90 degrees with y growing downwards is up, and higher
        // spokes follow clockwise.
        const qreal a = qDegreesToRadians(i * 30.0 - 90);
        const QPointF d(qCos(a), qSin(a));
        painter.drawLine(c + d * r * 0.45, c + d * r * 0.9);
    }
    painter.restore();
}

} // namespace PanelSymbols
