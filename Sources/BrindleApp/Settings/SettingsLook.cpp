#include "BrindleApp/Settings/SettingsLook.h"

#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace SettingsLook {

namespace {

// A few line drawings for names the panels' symbols do not cover, in a 18-unit box.
bool drawOwn(QPainter &p, const QString &name, const QColor &color) {
    p.setPen(Symbols::roundPen(color, 1.5));
    p.setBrush(Qt::NoBrush);
    if (name == u"sidebar.left") {
        p.drawRoundedRect(QRectF(2, 3.5, 14, 11), 2.5, 2.5);
        p.drawLine(QPointF(7, 3.5), QPointF(7, 14.5));
    } else if (name == u"display") {
        p.drawRoundedRect(QRectF(2, 3, 14, 9.5), 1.5, 1.5);
        p.drawLine(QPointF(9, 12.5), QPointF(9, 15));
        p.drawLine(QPointF(6, 15.5), QPointF(12, 15.5));
    } else if (name == u"arrow.clockwise") {
        p.drawArc(QRectF(3, 3, 12, 12), 60 * 16, 300 * 16);
        p.drawLine(QPointF(12, 2.5), QPointF(12.2, 5.6));
        p.drawLine(QPointF(12.2, 5.6), QPointF(9.2, 6));
    } else if (name == u"calendar") {
        p.drawRoundedRect(QRectF(2.5, 3.5, 13, 12), 2, 2);
        p.drawLine(QPointF(2.5, 7), QPointF(15.5, 7));
        p.drawLine(QPointF(6, 2), QPointF(6, 4.5));
        p.drawLine(QPointF(12, 2), QPointF(12, 4.5));
    } else if (name == u"bell") {
        QPainterPath bell;
        bell.moveTo(4, 13);
        bell.cubicTo(5.5, 11, 4.5, 4, 9, 3.5);
        bell.cubicTo(13.5, 4, 12.5, 11, 14, 13);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawLine(QPointF(8, 15.5), QPointF(10, 15.5));
    } else if (name == u"chart.pie") {
        p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
        p.drawLine(QPointF(9, 9), QPointF(9, 2.5));
        p.drawLine(QPointF(9, 9), QPointF(15, 11.5));
    } else if (name == u"computermouse") {
        p.drawRoundedRect(QRectF(5, 2, 8, 14), 4, 4);
        p.drawLine(QPointF(9, 4.5), QPointF(9, 7));
    } else if (name == u"keyboard") {
        p.drawRoundedRect(QRectF(1.5, 4.5, 15, 9), 1.5, 1.5);
        p.drawLine(QPointF(5.5, 10.5), QPointF(12.5, 10.5));
        for (qreal x : {4.5, 7.5, 10.5, 13.5})
            p.drawPoint(QPointF(x, 7.5));
    } else if (name == u"hand.draw") {
        QPainterPath path;
        path.moveTo(2.5, 13);
        path.cubicTo(5, 4, 8, 4, 9, 9);
        path.cubicTo(10, 14, 13, 14, 15.5, 5);
        p.drawPath(path);
    } else if (name == u"paintbrush") {
        p.drawLine(QPointF(15, 3), QPointF(8, 10));
        p.drawEllipse(QRectF(3, 10, 5, 5));
    } else if (name == u"person.crop.circle") {
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.drawEllipse(QRectF(6.5, 5, 5, 5));
        p.drawArc(QRectF(4.5, 11, 9, 7), 20 * 16, 140 * 16);
    } else if (name == u"circle.lefthalf.filled") {
        p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
        QPainterPath half;
        half.moveTo(9, 2.5);
        half.arcTo(QRectF(2.5, 2.5, 13, 13), 90, 180);
        half.closeSubpath();
        p.fillPath(half, color);
    } else if (name == u"arrow.left.arrow.right") {
        p.drawLine(QPointF(3, 6), QPointF(15, 6));
        p.drawLine(QPointF(3, 6), QPointF(5.5, 3.5));
        p.drawLine(QPointF(3, 12), QPointF(15, 12));
        p.drawLine(QPointF(15, 12), QPointF(12.5, 14.5));
    } else if (name == u"hand.raised.fill") {
        // A raised open hand: four fingers of uneven length apart from each other, the thumb out to
        // the side, all on a rounded palm.
        QPainterPath hand;
        hand.setFillRule(Qt::WindingFill);
        hand.addRoundedRect(QRectF(5, 8.5, 9, 8), 3.5, 3.5);
        const std::array<std::pair<qreal, qreal>, 4> fingers{{{5.0, 4.0}, {7.4, 2.2}, {9.8, 2.8}, {12.2, 4.6}}};
        for (const auto &[x, top] : fingers)
            hand.addRoundedRect(QRectF(x, top, 1.8, 11 - top), 0.9, 0.9);
        QPainterPath thumb;
        thumb.addRoundedRect(QRectF(-0.9, -4.8, 1.8, 6.2), 0.9, 0.9);
        hand.addPath(QTransform().translate(5.6, 12.2).rotate(-38).map(thumb));
        p.setPen(Qt::NoPen);
        p.fillPath(hand.simplified(), color);
    } else if (name == u"checkmark.shield") {
        QPainterPath shield;
        shield.moveTo(9, 2);
        shield.lineTo(15, 4.5);
        shield.cubicTo(15, 11, 12, 14.5, 9, 16);
        shield.cubicTo(6, 14.5, 3, 11, 3, 4.5);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawPolyline(QPolygonF({QPointF(6.5, 9), QPointF(8.5, 11), QPointF(12, 7)}));
    } else if (name == u"power") {
        p.drawArc(QRectF(3, 4, 12, 12), 130 * 16, 280 * 16);
        p.drawLine(QPointF(9, 2.5), QPointF(9, 9));
    } else {
        return false;
    }
    return true;
}

std::optional<Symbol> panelSymbol(const QString &name) {
    if (name == u"gearshape") return Symbol::gear;
    if (name == u"network") return Symbol::network;
    if (name == u"info.circle") return Symbol::infoCircle;
    if (name == u"moon") return Symbol::moonZzz;
    return std::nullopt;
}

} // namespace

QIcon symbol(const QString &name, const QColor &color, int size) {
    const std::optional<Symbol> shared = panelSymbol(name);
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (shared) {
        Symbols::draw(painter, *shared, QRectF(0, 0, size, size), size * 0.85, color);
    } else {
        painter.scale(size / 18.0, size / 18.0);
        if (!drawOwn(painter, name, color)) return QIcon();
    }
    painter.end();
    return QIcon(pixmap);
}

QPixmap applicationIcon(int size) {
    QPixmap icon(QStringLiteral(":/brindle/varnel-icon.png"));
    if (icon.isNull()) return QPixmap();
    return icon.scaled(size * 2, size * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QLabel *makeLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color) {
    auto *label = new QLabel(text);
    label->setFont(Theme::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace SettingsLook
