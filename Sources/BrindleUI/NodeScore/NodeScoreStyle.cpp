#include "BrindleUI/NodeScore/NodeScoreStyle.h"

#include "BrindleUI/Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

namespace NodeScoreStyle {

void makeSecondary(QWidget &widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, Theme::NodeScore::secondary());
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Theme::NodeScore::secondary());
    widget.setPalette(palette);
}

namespace {
void draw(QPainter &painter, Symbol symbol, qreal s, const QColor &color) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (symbol) {
    case Symbol::play: {
        QPainterPath path;
        path.moveTo(s * 0.25, s * 0.15);
        path.lineTo(s * 0.85, s * 0.5);
        path.lineTo(s * 0.25, s * 0.85);
        path.closeSubpath();
        painter.fillPath(path, color);
        break;
    }
    case Symbol::stop: {
        QPainterPath path;
        path.addRoundedRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), s * 0.08, s * 0.08);
        painter.fillPath(path, color);
        break;
    }
    case Symbol::list:
        for (int i = 0; i < 3; ++i) {
            const qreal y = s * (0.25 + 0.25 * i);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QPointF(s * 0.15, y), s * 0.07, s * 0.07);
            painter.setPen(pen);
            painter.drawLine(QPointF(s * 0.35, y), QPointF(s * 0.9, y));
        }
        break;
    case Symbol::arrowClockwise: {
        painter.setPen(pen);
        const QRectF circle(s * 0.15, s * 0.15, s * 0.7, s * 0.7);
        painter.drawArc(circle, 100 * 16, -300 * 16);
        // The head at the arc's start, pointing along the clockwise turn.
        QPainterPath head;
        head.moveTo(s * 0.42, s * 0.02);
        head.lineTo(s * 0.62, s * 0.15);
        head.lineTo(s * 0.42, s * 0.3);
        head.closeSubpath();
        painter.fillPath(head, color);
        break;
    }
    case Symbol::trash: {
        painter.setPen(pen);
        painter.drawLine(QPointF(s * 0.15, s * 0.22), QPointF(s * 0.85, s * 0.22));
        painter.drawLine(QPointF(s * 0.4, s * 0.1), QPointF(s * 0.6, s * 0.1));
        QPainterPath can;
        can.moveTo(s * 0.24, s * 0.22);
        can.lineTo(s * 0.3, s * 0.9);
        can.lineTo(s * 0.7, s * 0.9);
        can.lineTo(s * 0.76, s * 0.22);
        painter.drawPath(can);
        painter.drawLine(QPointF(s * 0.43, s * 0.38), QPointF(s * 0.44, s * 0.74));
        painter.drawLine(QPointF(s * 0.57, s * 0.38), QPointF(s * 0.56, s * 0.74));
        break;
    }
    }
}
} // namespace

QIcon icon(Symbol symbol, const QColor &color, int size) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        draw(painter, symbol, size, color);
        painter.end();
        icon.addPixmap(pixmap);
        // Disabled controls show the symbol faded, as their titles are.
        QPixmap faded(pixmap.size());
        faded.setDevicePixelRatio(ratio);
        faded.fill(Qt::transparent);
        QPainter fade(&faded);
        fade.setOpacity(0.35);
        fade.drawPixmap(0, 0, pixmap);
        fade.end();
        icon.addPixmap(faded, QIcon::Disabled);
    }
    return icon;
}

} // namespace NodeScoreStyle
