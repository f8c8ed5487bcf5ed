/*
 * Draws the application's symbols with QPainter from paths, lines and arcs. `draw` is the entry
 * point: it tries the toolbar set, then the list set, each sized from a square of `size` centred
 * in `box`, and falls back to the line set on an 18-unit grid the painter is scaled to. `draw`
 * saves and restores the painter, so the shape helpers may leave pens and brushes set. `pixmap`
 * renders one symbol through `draw` at double density, and `icon` builds on `pixmap`, adding a
 * faded copy for the disabled state. `drawSpinner` stands apart and draws a twelve-spoke progress
 * indicator for a given phase.
 */
#include "BrindleUI/Theme/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <array>

namespace Symbols {

// Round caps reach half the pen width past each end point, so a stroke ending near the edge of its
// square can spill over it by that much.
QPen roundPen(const QColor &color, qreal width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

namespace {

// Builds eight teeth by making one rounded rectangle above the origin and rotating it in 45° steps
// about the centre. Each tooth spans from r to r/2 above the centre, so its inner part lies inside
// the body of radius 0.74r and the union merges them into one outline before the hole of radius
// 0.32r is cut out. Filling the path changes neither pen nor brush.
void gear(QPainter &p, QPointF c, qreal r, const QColor &color) {
    QPainterPath teeth;
    constexpr int count = 8;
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
    p.fillPath(teeth.united(body).subtracted(hole), color);
}

// Outlines a bag from 30 % to 88 % of the height with a pen 8.5 % of the width. The handle spans
// 14 % to 30 % of the height, so its lower edge sits on the bag's top edge, and the strap line
// crosses the bag at 42 % of its height. The pen stays set afterwards.
void briefcase(QPainter &p, QRectF b, const QColor &color) {
    const qreal w = b.width(), h = b.height();
    const QRectF bag(b.left() + w * 0.08, b.top() + h * 0.3, w * 0.84, h * 0.58);
    p.setPen(roundPen(color, w * 0.085));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bag, w * 0.1, w * 0.1);
    p.drawRoundedRect(QRectF(b.left() + w * 0.34, b.top() + h * 0.14, w * 0.32, h * 0.16), w * 0.05, w * 0.05);
    p.drawLine(QPointF(bag.left(), bag.top() + bag.height() * 0.42),
               QPointF(bag.right(), bag.top() + bag.height() * 0.42));
}

// Returns a shape rather than drawing it, so callers place, size and fill the moon themselves: a
// disc of radius r minus a disc of radius 0.85r shifted up and right, which leaves the crescent's
// body to the lower left.
QPainterPath crescent(QPointF c, qreal r) {
    QPainterPath moon;
    moon.addEllipse(c, r, r);
    QPainterPath bite;
    bite.addEllipse(c + QPointF(r * 0.55, -r * 0.45), r * 0.85, r * 0.85);
    return moon.subtracted(bite);
}

// Strokes a Z of side s from its top-left corner: across the top, diagonally down to the
// bottom-left, then across the bottom.
void zee(QPainter &p, QPointF topLeft, qreal s, const QColor &color, qreal width) {
    p.setPen(roundPen(color, width));
    QPolygonF z;
    z << topLeft << topLeft + QPointF(s, 0) << topLeft + QPointF(0, s) << topLeft + QPointF(s, s);
    p.drawPolyline(z);
}

// A filled disc of radius 0.45r with eight rays every 45°, each from 0.68r to 0.95r out, so a gap
// separates disc and rays. The brush stays set to the colour afterwards.
void sun(QPainter &p, QPointF c, qreal r, const QColor &color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r * 0.45, r * 0.45);
    p.setPen(roundPen(color, r * 0.16));
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(i * 45.0);
        const QPointF d(qCos(a), qSin(a));
        p.drawLine(c + d * r * 0.68, c + d * r * 0.95);
    }
}

// The exclamation mark is subtracted from the filled triangle, so it shows whatever lies beneath
// the symbol rather than a second colour: a bar 10 % of the width wide from 35 % to 63 % of the
// height, and a dot centred at 74 %.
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
    p.fillPath(triangle.subtracted(mark), color);
}

// An outer circle, an ellipse 0.42r wide as the meridian, and the equator and axis through the
// centre, all stroked at 13 % of r.
void globe(QPainter &p, QPointF c, qreal r, const QColor &color) {
    p.setPen(roundPen(color, r * 0.13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r * 0.42, r);
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.drawLine(c - QPointF(0, r), c + QPointF(0, r));
}

// The screen fills 16 % to 72 % of the height; the stand runs from its bottom edge down to 84 %,
// and the foot is a line at 86 % across the middle 40 % of the width.
void display(QPainter &p, QRectF b, const QColor &color) {
    const qreal w = b.width(), h = b.height();
    p.setPen(roundPen(color, w * 0.08));
    p.setBrush(Qt::NoBrush);
    const QRectF screen(b.left() + w * 0.06, b.top() + h * 0.16, w * 0.88, h * 0.56);
    p.drawRoundedRect(screen, w * 0.07, w * 0.07);
    p.drawLine(QPointF(b.center().x(), screen.bottom()), QPointF(b.center().x(), b.top() + h * 0.84));
    p.drawLine(QPointF(b.left() + w * 0.3, b.top() + h * 0.86), QPointF(b.right() - w * 0.3, b.top() + h * 0.86));
}

// Insets the ring by half the pen width plus 4 % of the square so the stroke stays inside it: with
// a 12-wide square and a 1.04 line the inset is 0.52 + 0.48 = 1.0. It leaves the pen set, and the
// list symbols that call it draw their inner marks with that same pen.
void drawCircled(QPainter &painter, QRectF square, const QColor &color, qreal line) {
    painter.setPen(roundPen(color, line));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = line / 2 + square.width() * 0.04;
    painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
}

// The toolbar's symbols, each shaped for the square of `size` centred in `box`.
bool drawToolbarSymbol(QPainter &painter, Symbol symbol, QRectF box, qreal size, const QColor &color) {
    // Returns false for any symbol outside this set, so `draw` can try the next set. With `box`
    // centred at (50, 50) and `size` 20, b is the square (40, 40, 20, 20) and r is 10.
    const QPointF c = box.center();
    const QRectF b(c.x() - size / 2, c.y() - size / 2, size, size);
    const qreal r = size / 2;
    switch (symbol) {
    case Symbol::gear:
        gear(painter, c, r, color);
        return true;
    case Symbol::briefcase:
        briefcase(painter, b, color);
        return true;
    case Symbol::moonZzz:
        painter.fillPath(crescent(c + QPointF(-r * 0.2, r * 0.15), r * 0.72), color);
        zee(painter, QPointF(b.left() + size * 0.62, b.top() + size * 0.02), size * 0.24, color, size * 0.07);
        return true;
    case Symbol::moon:
        painter.fillPath(crescent(c + QPointF(-r * 0.1, r * 0.1), r * 0.8), color);
        return true;
    case Symbol::sunFill:
        sun(painter, c, r, color);
        return true;
    case Symbol::warningFill:
        warning(painter, b, color);
        return true;
    case Symbol::network:
        globe(painter, c, r * 0.86, color);
        return true;
    case Symbol::displayWithMoon: {
        display(painter, b, color);
        // The moon on the display's top trailing corner, moved 3 right and 3 up.
        const qreal moon = 8 * size / 15;
        // Both the crescent's size and its place derive from `moon`: with size 15, moon is 8, so
        // the crescent has radius 3.6 and its centre starts 2.8 in from the display's right and
        // top edges; the shift of 3 is in painter units and does not scale with size.
        painter.fillPath(crescent(QPointF(b.right() - moon * 0.35 + 3, b.top() + moon * 0.35 - 3), moon * 0.45), color);
        return true;
    }
    case Symbol::infoCircle:
        painter.setPen(roundPen(color, size * 0.09));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, r * 0.88, r * 0.88);
        painter.setPen(roundPen(color, size * 0.12));
        painter.drawLine(c + QPointF(0, -r * 0.05), c + QPointF(0, r * 0.45));
        // The pen is cleared so the dot is a pure fill, sized by the ellipse alone.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(c + QPointF(0, -r * 0.42), size * 0.07, size * 0.07);
        return true;
    default:
        return false;
    }
}

// The lists' symbols, on a 12-unit grid over the square of `size` centred in `box`.
bool drawListSymbol(QPainter &painter, Symbol symbol, QRectF box, qreal size, const QColor &color) {
    // Every coordinate below goes through `at`, which maps a point on the 12-unit grid to the
    // painter: with size 24, u is 2 and at(6, 6) is the square's centre. The line width is 1.3
    // units but never under 1, so at size 6 (u = 0.5) it stays 1 rather than 0.65.
    const QRectF s(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    const qreal u = size / 12.0;
    const qreal line = std::max(1.0, 1.3 * u);
    auto at = [&](qreal x, qreal y) { return QPointF(s.left() + x * u, s.top() + y * u); };
    switch (symbol) {
    case Symbol::checkmark: {
        painter.setPen(roundPen(color, line));
        const QPointF points[] = {at(2, 6.5), at(5, 9.5), at(10.5, 2.5)};
        painter.drawPolyline(points, 3);
        return true;
    }
    case Symbol::playFill: {
        QPainterPath path;
        path.moveTo(at(3, 1.5));
        path.lineTo(at(10.5, 6));
        path.lineTo(at(3, 10.5));
        path.closeSubpath();
        painter.fillPath(path, color);
        return true;
    }
    case Symbol::stopFill: {
        QPainterPath square;
        // A rounded square inset 2.4 units on each side, with a corner radius of one unit.
        square.addRoundedRect(QRectF(at(2.4, 2.4), at(9.6, 9.6)), u, u);
        painter.fillPath(square, color);
        return true;
    }
    case Symbol::listBullet:
        // The pen is reset inside the loop because each dot clears it; the dots are filled discs
        // and the rules stroked lines.
        for (const qreal y : {3.0, 6.0, 9.0}) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(at(1.8, y), 0.85 * u, 0.85 * u);
            painter.setPen(roundPen(color, line));
            painter.drawLine(at(4.2, y), at(10.8, y));
        }
        return true;
    case Symbol::trash: {
        painter.setPen(roundPen(color, line * 0.85));
        painter.drawLine(at(1.5, 3), at(10.5, 3));
        painter.drawLine(at(4.5, 3), at(5, 1.2));
        painter.drawLine(at(5, 1.2), at(7, 1.2));
        painter.drawLine(at(7, 1.2), at(7.5, 3));
        QPainterPath can;
        can.moveTo(at(2.7, 3));
        can.lineTo(at(3.4, 11));
        can.lineTo(at(8.6, 11));
        can.lineTo(at(9.3, 3));
        painter.drawPath(can);
        painter.drawLine(at(5, 5), at(5, 9));
        painter.drawLine(at(7, 5), at(7, 9));
        return true;
    }
    case Symbol::checkmarkCircle: {
        drawCircled(painter, s, color, line * 0.8);
        const QPointF points[] = {at(3.6, 6.2), at(5.4, 8), at(8.6, 4.2)};
        // The check reuses the 0.8-width pen that drawCircled left on the painter.
        painter.drawPolyline(points, 3);
        return true;
    }
    case Symbol::xmarkCircle:
        drawCircled(painter, s, color, line * 0.8);
        painter.drawLine(at(4.2, 4.2), at(7.8, 7.8));
        painter.drawLine(at(7.8, 4.2), at(4.2, 7.8));
        return true;
    case Symbol::minusCircle:
        drawCircled(painter, s, color, line * 0.8);
        painter.drawLine(at(3.8, 6), at(8.2, 6));
        return true;
    case Symbol::questionmarkCircle: {
        drawCircled(painter, s, color, line * 0.8);
        QPainterPath hook;
        hook.moveTo(at(4.4, 4.8));
        hook.cubicTo(at(4.4, 2.8), at(7.8, 2.8), at(7.6, 4.8));
        hook.cubicTo(at(7.5, 6), at(6, 6), at(6, 7.3));
        painter.drawPath(hook);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(at(6, 9), 0.75 * u, 0.75 * u);
        return true;
    }
    case Symbol::terminalFill: {
        QPainterPath body;
        body.addRoundedRect(QRectF(at(0.5, 1.5), at(11.5, 10.5)), 2 * u, 2 * u);
        QPainterPath prompt;
        prompt.moveTo(at(3, 4.2));
        prompt.lineTo(at(5, 6));
        prompt.lineTo(at(3, 7.8));
        prompt.moveTo(at(6.2, 8));
        prompt.lineTo(at(9, 8));
        QPainterPathStroker stroker;
        stroker.setWidth(line * 0.9);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        // The prompt's centre line is turned into a filled stroke outline and cut out of the body,
        // so the chevron and underscore show through the filled terminal.
        painter.fillPath(body.subtracted(stroker.createStroke(prompt)), color);
        return true;
    }
    case Symbol::chevronRight: {
        painter.setPen(roundPen(color, line));
        const QPointF points[] = {at(4.5, 2), at(8.5, 6), at(4.5, 10)};
        painter.drawPolyline(points, 3);
        return true;
    }
    case Symbol::chevronDown: {
        painter.setPen(roundPen(color, line));
        const QPointF points[] = {at(2, 4.5), at(6, 8.5), at(10, 4.5)};
        painter.drawPolyline(points, 3);
        return true;
    }
    case Symbol::eraser: {
        painter.setPen(roundPen(color, line * 0.85));
        QPainterPath body;
        body.moveTo(at(1.5, 8));
        body.lineTo(at(7, 2.5));
        body.lineTo(at(10.5, 6));
        body.lineTo(at(6.5, 10));
        body.lineTo(at(3.5, 10));
        body.closeSubpath();
        painter.drawPath(body);
        painter.drawLine(at(4.2, 5.3), at(7.7, 8.8));
        painter.drawLine(at(6.5, 10), at(11, 10));
        return true;
    }
    case Symbol::ticket: {
        QPainterPath card;
        card.addRoundedRect(QRectF(at(0.5, 2.5), at(11.5, 9.5)), 1.5 * u, 1.5 * u);
        QPainterPath notches;
        notches.addEllipse(at(0.5, 6), 1.4 * u, 1.4 * u);
        notches.addEllipse(at(11.5, 6), 1.4 * u, 1.4 * u);
        // The notches are discs centred on the card's left and right edges, so subtracting them
        // bites a half-circle out of each side.
        painter.fillPath(card.subtracted(notches), color);
        return true;
    }
    case Symbol::arrowClockwise: {
        painter.setPen(roundPen(color, line));
        const QRectF ring(at(2, 2), at(10, 10));
        // Qt arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock;
        // starting at 100° and sweeping -300° draws clockwise and leaves a gap between 100° and
        // 160°. The arrowhead is a filled triangle pointing right across the ring's top.
        painter.drawArc(ring, 100 * 16, -300 * 16);
        QPainterPath head;
        head.moveTo(at(5.2, 0.4));
        head.lineTo(at(8.2, 2.1));
        head.lineTo(at(5.2, 3.8));
        head.closeSubpath();
        painter.fillPath(head, color);
        return true;
    }
    case Symbol::radiowaves: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(at(6, 6), 1.2 * u, 1.2 * u);
        painter.setPen(roundPen(color, line * 0.8));
        painter.setBrush(Qt::NoBrush);
        for (const qreal r : {3.0, 5.2}) {
            const QRectF arc(at(6 - r, 6 - r), at(6 + r, 6 + r));
            // Each radius draws two 90° arcs around the centre dot, one facing left (135° to 225°)
            // and one facing right (-45° to 45°).
            painter.drawArc(arc, 135 * 16, 90 * 16);
            painter.drawArc(arc, -45 * 16, 90 * 16);
        }
        return true;
    }
    case Symbol::questionmark: {
        painter.setPen(roundPen(color, line * 1.1));
        QPainterPath hook;
        hook.moveTo(at(3.6, 4.2));
        hook.cubicTo(at(3.6, 1.2), at(8.6, 1.2), at(8.4, 4.2));
        hook.cubicTo(at(8.3, 5.9), at(6, 6.1), at(6, 8));
        painter.drawPath(hook);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(at(6, 10.5), 0.95 * u, 0.95 * u);
        return true;
    }
    case Symbol::arrowUpRight: {
        painter.setPen(roundPen(color, line));
        painter.drawLine(at(2.5, 9.5), at(9.5, 2.5));
        const QPointF head[] = {at(4, 2.5), at(9.5, 2.5), at(9.5, 8)};
        painter.drawPolyline(head, 3);
        return true;
    }
    case Symbol::calendar: {
        painter.setPen(roundPen(color, line * 0.85));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(at(1, 2), at(11, 11)), 1.6 * u, 1.6 * u);
        painter.drawLine(at(1, 4.8), at(11, 4.8));
        painter.drawLine(at(4, 0.8), at(4, 3));
        painter.drawLine(at(8, 0.8), at(8, 3));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Five day marks in two rows, the second row stopping after two columns.
        for (const auto &[x, y] : {std::pair{3.8, 7.2}, {6.0, 7.2}, {8.2, 7.2}, {3.8, 9.2}, {6.0, 9.2}})
            painter.drawEllipse(at(x, y), 0.7 * u, 0.7 * u);
        return true;
    }
    default:
        return false;
    }
}

// A shield on the 18-unit grid, symmetric about x = 9: its point at `top`, its shoulders at
// `shoulder`, `halfWidth` out, its sides curving in through `hip` to its point at `bottom`.
QPainterPath shield(qreal top, qreal shoulder, qreal halfWidth, qreal hip, qreal bottom) {
    // The first curve runs from the right shoulder down to the bottom point, and the second
    // mirrors it about x = 9 back up to the left shoulder. Both keep y = 11 as a fixed control
    // height, so `hip` shapes only the lower part of the sides.
    const qreal left = 9 - halfWidth, right = 9 + halfWidth;
    QPainterPath path;
    path.moveTo(9, top);
    path.lineTo(right, shoulder);
    path.cubicTo(right, 11, right - 3, hip, 9, bottom);
    path.cubicTo(left + 3, hip, left, 11, left, shoulder);
    path.closeSubpath();
    return path;
}

// The line drawings of the settings window, the guide and the rule editors, on an 18-unit grid
// the painter has already been scaled to.
void drawLineSymbol(QPainter &p, Symbol symbol, const QColor &color) {
    // The pen is 1.5 grid units and scales with the painter: at size 36 the scale is 2 and lines
    // are 3 pixels wide. Symbols not handled here fall to the default and draw nothing.
    p.setPen(roundPen(color, 1.5));
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Symbol::sidebarLeft:
        p.drawRoundedRect(QRectF(2, 3.5, 14, 11), 2.5, 2.5);
        p.drawLine(QPointF(7, 3.5), QPointF(7, 14.5));
        break;
    case Symbol::display:
        p.drawRoundedRect(QRectF(2, 3, 14, 9.5), 1.5, 1.5);
        p.drawLine(QPointF(9, 12.5), QPointF(9, 15));
        p.drawLine(QPointF(6, 15.5), QPointF(12, 15.5));
        break;
    case Symbol::arrowClockwiseLine:
        // Runs anticlockwise from 60° through 300°, which leaves the upper-right gap where the two
        // hook lines form the arrowhead.
        p.drawArc(QRectF(3, 3, 12, 12), 60 * 16, 300 * 16);
        p.drawLine(QPointF(12, 2.5), QPointF(12.2, 5.6));
        p.drawLine(QPointF(12.2, 5.6), QPointF(9.2, 6));
        break;
    case Symbol::calendarLine:
        p.drawRoundedRect(QRectF(2.5, 3.5, 13, 12), 2, 2);
        p.drawLine(QPointF(2.5, 7), QPointF(15.5, 7));
        p.drawLine(QPointF(6, 2), QPointF(6, 4.5));
        p.drawLine(QPointF(12, 2), QPointF(12, 4.5));
        break;
    case Symbol::bell: {
        QPainterPath bell;
        bell.moveTo(4, 13);
        bell.cubicTo(5.5, 11, 4.5, 4, 9, 3.5);
        bell.cubicTo(13.5, 4, 12.5, 11, 14, 13);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawLine(QPointF(8, 15.5), QPointF(10, 15.5));
        break;
    }
    case Symbol::chartPie:
        p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
        p.drawLine(QPointF(9, 9), QPointF(9, 2.5));
        p.drawLine(QPointF(9, 9), QPointF(15, 11.5));
        break;
    case Symbol::computerMouse:
        p.drawRoundedRect(QRectF(5, 2, 8, 14), 4, 4);
        p.drawLine(QPointF(9, 4.5), QPointF(9, 7));
        break;
    case Symbol::keyboard:
        p.drawRoundedRect(QRectF(1.5, 4.5, 15, 9), 1.5, 1.5);
        p.drawLine(QPointF(5.5, 10.5), QPointF(12.5, 10.5));
        for (qreal x : {4.5, 7.5, 10.5, 13.5})
            p.drawPoint(QPointF(x, 7.5));
        break;
    case Symbol::handDraw: {
        QPainterPath path;
        path.moveTo(2.5, 13);
        path.cubicTo(5, 4, 8, 4, 9, 9);
        path.cubicTo(10, 14, 13, 14, 15.5, 5);
        p.drawPath(path);
        break;
    }
    case Symbol::paintbrush:
        p.drawLine(QPointF(15, 3), QPointF(8, 10));
        p.drawEllipse(QRectF(3, 10, 5, 5));
        break;
    case Symbol::personCropCircle:
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.drawEllipse(QRectF(6.5, 5, 5, 5));
        p.drawArc(QRectF(4.5, 11, 9, 7), 20 * 16, 140 * 16);
        break;
    case Symbol::circleLeftHalfFilled: {
        p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
        QPainterPath half;
        half.moveTo(9, 2.5);
        // The arc from the top (90°) anticlockwise through 180° traces the left half; closing the
        // path returns along the vertical diameter.
        half.arcTo(QRectF(2.5, 2.5, 13, 13), 90, 180);
        half.closeSubpath();
        p.fillPath(half, color);
        break;
    }
    case Symbol::arrowLeftArrowRight:
        p.drawLine(QPointF(3, 6), QPointF(15, 6));
        p.drawLine(QPointF(3, 6), QPointF(5.5, 3.5));
        p.drawLine(QPointF(3, 12), QPointF(15, 12));
        p.drawLine(QPointF(15, 12), QPointF(12.5, 14.5));
        break;
    case Symbol::handRaised:
        p.drawRoundedRect(QRectF(4.5, 8, 9, 8.5), 3.5, 3.5);
        for (qreal x : {5.2, 7.6, 10.0, 12.4})
            p.drawLine(QPointF(x, 8.5), QPointF(x, x == 5.2 || x == 12.4 ? 4.5 : 2.5));
        break;
    case Symbol::handRaisedFill: {
        // A raised open hand: four fingers of uneven length apart from each other, the thumb out to
        // the side, all on a rounded palm.
        QPainterPath hand;
        // Winding fill makes the overlapping palm, fingers and thumb add up where they overlap
        // instead of cancelling, as the odd-even default would; simplified() then merges them into
        // one outline.
        hand.setFillRule(Qt::WindingFill);
        hand.addRoundedRect(QRectF(5, 8.5, 9, 8), 3.5, 3.5);
        const std::array<std::pair<qreal, qreal>, 4> fingers{{{5.0, 4.0}, {7.4, 2.2}, {9.8, 2.8}, {12.2, 4.6}}};
        for (const auto &[x, top] : fingers)
            hand.addRoundedRect(QRectF(x, top, 1.8, 11 - top), 0.9, 0.9);
        QPainterPath thumb;
        thumb.addRoundedRect(QRectF(-0.9, -4.8, 1.8, 6.2), 0.9, 0.9);
        // The thumb is built around the origin with its base near it, so the -38° rotation pivots
        // it at its base before the translation moves it to (5.6, 12.2).
        hand.addPath(QTransform().translate(5.6, 12.2).rotate(-38).map(thumb));
        p.setPen(Qt::NoPen);
        p.fillPath(hand.simplified(), color);
        break;
    }
    case Symbol::checkmarkShield: {
        p.drawPath(shield(2, 4.5, 6, 14.5, 16));
        p.drawPolyline(QPolygonF({QPointF(6.5, 9), QPointF(8.5, 11), QPointF(12, 7)}));
        break;
    }
    case Symbol::lockShield: {
        // A larger shield than the checkmark's, to hold the padlock.
        p.drawPath(shield(1.5, 4, 6.5, 14.8, 16.5));
        p.setPen(roundPen(color, 1.2));
        p.drawRoundedRect(QRectF(6.5, 8.5, 5, 4), 0.8, 0.8);
        // The shackle is the top half of an ellipse over the lock body, drawn with the thinner 1.2
        // pen set just above.
        p.drawArc(QRectF(7.2, 6, 3.6, 5), 0, 180 * 16);
        break;
    }
    case Symbol::power:
        // Starting at 130° and sweeping 280° ends at 50°, leaving an 80° gap at the top for the
        // stem.
        p.drawArc(QRectF(3, 4, 12, 12), 130 * 16, 280 * 16);
        p.drawLine(QPointF(9, 2.5), QPointF(9, 9));
        break;
    case Symbol::chevronLeft:
        p.drawPolyline(QPolygonF({QPointF(11.5, 3.5), QPointF(6, 9), QPointF(11.5, 14.5)}));
        break;
    case Symbol::clock:
        p.drawEllipse(QRectF(1.75, 1.75, 14.5, 14.5));
        p.drawLine(QPointF(9, 9), QPointF(9, 4.8));
        p.drawLine(QPointF(9, 9), QPointF(12, 10.8));
        break;
    case Symbol::checkmarkCircleFill: {
        // The check is cut out of the disc, so it shows whatever lies under the symbol.
        QPainterPath disc;
        disc.addEllipse(QRectF(1, 1, 16, 16));
        QPainterPath check;
        check.moveTo(5.2, 9.3);
        check.lineTo(7.9, 12);
        check.lineTo(12.8, 6.3);
        QPainterPathStroker stroker;
        stroker.setWidth(1.8);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        p.fillPath(disc.subtracted(stroker.createStroke(check)), color);
        break;
    }
    case Symbol::plus:
        p.drawLine(QPointF(9, 3.5), QPointF(9, 14.5));
        p.drawLine(QPointF(3.5, 9), QPointF(14.5, 9));
        break;
    case Symbol::minus:
        p.drawLine(QPointF(3.5, 9), QPointF(14.5, 9));
        break;
    case Symbol::windowOnRectangle:
        p.drawRoundedRect(QRectF(5, 2.5, 11, 9), 1.5, 1.5);
        p.drawLine(QPointF(5, 5), QPointF(16, 5));
        p.drawPolyline(
            QPolygonF({QPointF(5, 7.5), QPointF(2, 7.5), QPointF(2, 15.5), QPointF(12, 15.5), QPointF(12, 11.5)}));
        break;
    case Symbol::viewfinder:
        for (const auto &[x, y, dx, dy] :
             {std::array<qreal, 4>{2.5, 2.5, 1, 1}, {15.5, 2.5, -1, 1}, {2.5, 15.5, 1, -1}, {15.5, 15.5, -1, -1}}) {
            // dx and dy turn each corner's two 4-unit arms inward along the edges.
            p.drawLine(QPointF(x, y), QPointF(x + 4 * dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + 4 * dy));
        }
        p.drawEllipse(QRectF(7, 7, 4, 4));
        break;
    case Symbol::recordCircle:
        p.drawEllipse(QRectF(2, 2, 14, 14));
        // With the brush set, the inner disc is both filled and outlined by the pen.
        p.setBrush(color);
        p.drawEllipse(QRectF(5.5, 5.5, 7, 7));
        break;
    case Symbol::rectangleThreeGroup:
        p.drawRoundedRect(QRectF(1.5, 3, 9, 6), 1.2, 1.2);
        p.drawRoundedRect(QRectF(12, 3, 4.5, 6), 1.2, 1.2);
        p.drawRoundedRect(QRectF(1.5, 11, 15, 4.5), 1.2, 1.2);
        break;
    default:
        break;
    }
}

} // namespace

// The painter is saved and restored around the whole call, so the helpers' pens, brushes and the
// scaling below never reach the caller. Only when neither the toolbar nor the list set handles the
// symbol is the painter moved to the square's corner and scaled to the 18-unit grid; with size 36,
// one grid unit is 2 pixels.
void draw(QPainter &painter, Symbol symbol, QRectF box, qreal size, const QColor &color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!drawToolbarSymbol(painter, symbol, box, size, color) && !drawListSymbol(painter, symbol, box, size, color)) {
        painter.translate(box.center().x() - size / 2, box.center().y() - size / 2);
        painter.scale(size / 18.0, size / 18.0);
        drawLineSymbol(painter, symbol, color);
    }
    painter.restore();
}

QPixmap pixmap(Symbol symbol, const QColor &color, int size) {
    // Twice the pixels with a device pixel ratio of 2, so drawing happens in `size` logical units:
    // size 16 gives a 32×32 pixmap painted as a 16×16 square, and a filled symbol there is drawn
    // at 13.6.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Relies on the order of the Symbol enumeration: every symbol at or after sidebarLeft counts
    // as a line drawing and gets the full square.
    const bool lineDrawing = int(symbol) >= int(Symbol::sidebarLeft);
    draw(painter, symbol, QRectF(0, 0, size, size), lineDrawing ? size : size * 0.85, color);
    // The painter is ended before returning, so all drawing is finished before the pixmap is used.
    painter.end();
    return pixmap;
}

QIcon icon(Symbol symbol, const QColor &color, int size) {
    const QPixmap shown = pixmap(symbol, color, size);
    // The faded copy keeps the same pixel size and ratio, is drawn at 35 % opacity onto
    // transparency, and is registered only for the Disabled mode; the other modes use `shown`.
    QPixmap faded(shown.size());
    faded.setDevicePixelRatio(shown.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, shown);
    painter.end();
    QIcon icon(shown);
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

void drawSpinner(QPainter &painter, QRectF box, const QColor &color, int phase) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    // The radius is half the shorter side, so the spinner stays round in a box that is not square.
    const qreal r = std::min(box.width(), box.height()) / 2;
    for (int i = 0; i < 12; ++i) {
        QColor spoke = color;
        // Each spoke's alpha scales the colour's own alpha from 0.25 to 1 by how far it trails
        // `phase`: for phase 0, spoke 0 gets 0.25, spoke 1 about 0.32 and spoke 11 the full 1.
        // Raising phase by one moves the brightest spoke one place clockwise.
        spoke.setAlphaF(color.alphaF() * (0.25 + 0.75 * ((i + 12 - phase) % 12) / 11.0));
        painter.setPen(roundPen(spoke, r * 0.2));
        // Subtracting 90° puts spoke 0 at the top; each further spoke is 30° on, clockwise on
        // screen because y grows downward.
        const qreal a = qDegreesToRadians(i * 30.0 - 90);
        const QPointF d(qCos(a), qSin(a));
        painter.drawLine(c + d * r * 0.45, c + d * r * 0.9);
    }
    painter.restore();
}

} // namespace Symbols
