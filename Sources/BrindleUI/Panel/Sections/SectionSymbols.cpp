/*
 * Draws each SectionSymbol with the painter on a 12-unit grid: s is a size-by-size square centred
 * on the box, u is a twelfth of it, and at() maps grid coordinates to pixels. Stroked symbols use
 * a round pen whose width scales with u but is never under one pixel. Filled ones use fillPath,
 * and the terminal and ticket cut holes by subtracting one path from another. save and restore
 * keep the pen, brush and render hints from leaking back to the caller.
 */
#include "BrindleUI/Panel/Sections/SectionSymbols.h"

#include "BrindleUI/Theme/PanelSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>

namespace {

void drawCircled(QPainter &painter, QRectF square, const QColor &color, qreal line) {
    painter.setPen(PanelSymbols::roundPen(color, line));
    painter.setBrush(Qt::NoBrush);
    // Half the line width keeps the stroke inside the square, plus 4% of the width as margin: a
    // 12-wide square with a 1.04 line gives an inset of 0.52 + 0.48 = 1.0.
    const qreal inset = line / 2 + square.width() * 0.04;
    painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
}

} // namespace

namespace SectionSymbols {

void draw(QPainter &painter, SectionSymbol symbol, QRectF box, qreal size, const QColor &color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred on the box rather than filling it: a box larger than size leaves a margin, and a
    // smaller one lets the symbol spill past it.
    const QRectF s(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    const qreal u = size / 12.0; // one twelfth of the symbol
    // For size 12, u is 1 and the line is 1.3; for size 6, 1.3u is 0.65, so the line is clamped to
    // 1.
    const qreal line = std::max(1.0, 1.3 * u);
    auto at = [&](qreal x, qreal y) { return QPointF(s.left() + x * u, s.top() + y * u); };
    switch (symbol) {
    case SectionSymbol::checkmark: {
        painter.setPen(PanelSymbols::roundPen(color, line));
        const QPointF points[] = {at(2, 6.5), at(5, 9.5), at(10.5, 2.5)};
        painter.drawPolyline(points, 3);
        break;
    }
    case SectionSymbol::playFill: {
        QPainterPath path;
        path.moveTo(at(3, 1.5));
        path.lineTo(at(10.5, 6));
        path.lineTo(at(3, 10.5));
        path.closeSubpath();
        painter.fillPath(path, color);
        break;
    }
    case SectionSymbol::trash: {
        painter.setPen(PanelSymbols::roundPen(color, line * 0.85));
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
        break;
    }
    case SectionSymbol::checkmarkCircle: {
        // drawCircled leaves its round pen set, so the check inside is stroked with the same
        // thinner line as the circle.
        drawCircled(painter, s, color, line * 0.8);
        const QPointF points[] = {at(3.6, 6.2), at(5.4, 8), at(8.6, 4.2)};
        painter.drawPolyline(points, 3);
        break;
    }
    case SectionSymbol::xmarkCircle:
        drawCircled(painter, s, color, line * 0.8);
        painter.drawLine(at(4.2, 4.2), at(7.8, 7.8));
        painter.drawLine(at(7.8, 4.2), at(4.2, 7.8));
        break;
    case SectionSymbol::minusCircle:
        drawCircled(painter, s, color, line * 0.8);
        painter.drawLine(at(3.8, 6), at(8.2, 6));
        break;
    case SectionSymbol::questionmarkCircle: {
        // The hook is stroked with the circle's pen; the pen is then removed so the dot below is a
        // plain filled circle of radius 0.75u.
        drawCircled(painter, s, color, line * 0.8);
        QPainterPath hook;
        hook.moveTo(at(4.4, 4.8));
        hook.cubicTo(at(4.4, 2.8), at(7.8, 2.8), at(7.6, 4.8));
        hook.cubicTo(at(7.5, 6), at(6, 6), at(6, 7.3));
        painter.drawPath(hook);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(at(6, 9), 0.75 * u, 0.75 * u);
        break;
    }
    case SectionSymbol::terminalFill: {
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
        // Subtracting the stroked outline of the prompt from the body leaves the prompt as gaps in
        // the filled shape, so whatever lies behind shows through it.
        painter.fillPath(body.subtracted(stroker.createStroke(prompt)), color);
        break;
    }
    case SectionSymbol::chevronRight: {
        painter.setPen(PanelSymbols::roundPen(color, line));
        const QPointF points[] = {at(4.5, 2), at(8.5, 6), at(4.5, 10)};
        painter.drawPolyline(points, 3);
        break;
    }
    case SectionSymbol::chevronDown: {
        painter.setPen(PanelSymbols::roundPen(color, line));
        const QPointF points[] = {at(2, 4.5), at(6, 8.5), at(10, 4.5)};
        painter.drawPolyline(points, 3);
        break;
    }
    case SectionSymbol::eraser: {
        painter.setPen(PanelSymbols::roundPen(color, line * 0.85));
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
        break;
    }
    case SectionSymbol::ticket: {
        QPainterPath card;
        card.addRoundedRect(QRectF(at(0.5, 2.5), at(11.5, 9.5)), 1.5 * u, 1.5 * u);
        QPainterPath notches;
        notches.addEllipse(at(0.5, 6), 1.4 * u, 1.4 * u);
        notches.addEllipse(at(11.5, 6), 1.4 * u, 1.4 * u);
        // The notch circles are centred on the card's two short edges, so subtracting them bites a
        // half-circle out of each side.
        painter.fillPath(card.subtracted(notches), color);
        break;
    }
    case SectionSymbol::arrowClockwise: {
        painter.setPen(PanelSymbols::roundPen(color, line));
        const QRectF ring(at(2, 2), at(10, 10));
        // Angles are in sixteenths of a degree: the arc starts at 100° and sweeps 300° clockwise,
        // leaving a 60° gap, and the arrow head is filled at the top of the ring.
        painter.drawArc(ring, 100 * 16, -300 * 16);
        QPainterPath head;
        head.moveTo(at(5.2, 0.4));
        head.lineTo(at(8.2, 2.1));
        head.lineTo(at(5.2, 3.8));
        head.closeSubpath();
        painter.fillPath(head, color);
        break;
    }
    case SectionSymbol::radiowaves: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(at(6, 6), 1.2 * u, 1.2 * u);
        // The brush is cleared after the filled centre dot, so the arcs that follow are only
        // stroked.
        painter.setPen(PanelSymbols::roundPen(color, line * 0.8));
        painter.setBrush(Qt::NoBrush);
        // Each radius gives two 90° arcs, one centred on the left (135° to 225°) and one on the
        // right (−45° to 45°), leaving the top and bottom open.
        for (const qreal r : {3.0, 5.2}) {
            const QRectF arc(at(6 - r, 6 - r), at(6 + r, 6 + r));
            painter.drawArc(arc, 135 * 16, 90 * 16);
            painter.drawArc(arc, -45 * 16, 90 * 16);
        }
        break;
    }
    }
    painter.restore();
}

} // namespace SectionSymbols
