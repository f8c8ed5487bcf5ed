#include "BrindleApp/Onboarding/GuideStyle.h"

#include "BrindleApp/Settings/SettingsLook.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace GuideStyle {

QColor color(OnboardingTexts::Tone tone) {
    switch (tone) {
    case OnboardingTexts::Tone::quiet:
        return Theme::Guide::quiet();
    case OnboardingTexts::Tone::amber:
        return Theme::Guide::amber();
    case OnboardingTexts::Tone::green:
        return Theme::Guide::green();
    }
    return Theme::Guide::quiet();
}

QLabel *makeLabel(const QString &text, qreal size, const QColor &color, QFont::Weight weight) {
    auto *label = new QLabel(text);
    label->setFont(Theme::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

namespace {

// The guide's symbols the settings window does not draw, in an 18-unit box.
bool drawOwn(QPainter &p, const QString &name, const QColor &color) {
    p.setPen(Symbols::roundPen(color, 1.5));
    p.setBrush(Qt::NoBrush);
    if (name == u"chevron.left") {
        p.drawPolyline(QPolygonF({QPointF(11.5, 3.5), QPointF(6, 9), QPointF(11.5, 14.5)}));
    } else if (name == u"lock.shield") {
        QPainterPath shield;
        shield.moveTo(9, 1.5);
        shield.lineTo(15.5, 4);
        shield.cubicTo(15.5, 11, 12.5, 14.8, 9, 16.5);
        shield.cubicTo(5.5, 14.8, 2.5, 11, 2.5, 4);
        shield.closeSubpath();
        p.drawPath(shield);
        p.setPen(Symbols::roundPen(color, 1.2));
        p.drawRoundedRect(QRectF(6.5, 8.5, 5, 4), 0.8, 0.8);
        p.drawArc(QRectF(7.2, 6, 3.6, 5), 0, 180 * 16);
    } else if (name == u"hand.raised") {
        p.drawRoundedRect(QRectF(4.5, 8, 9, 8.5), 3.5, 3.5);
        for (qreal x : {5.2, 7.6, 10.0, 12.4})
            p.drawLine(QPointF(x, 8.5), QPointF(x, x == 5.2 || x == 12.4 ? 4.5 : 2.5));
    } else if (name == u"checkmark.circle.fill") {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(1, 1, 16, 16));
        p.setPen(Symbols::roundPen(QColor::fromRgbF(0.052f, 0.066f, 0.100f), 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(5.2, 9.3), QPointF(7.9, 12), QPointF(12.8, 6.3)}));
    } else if (name == u"clock") {
        p.drawEllipse(QRectF(1.75, 1.75, 14.5, 14.5));
        p.drawLine(QPointF(9, 9), QPointF(9, 4.8));
        p.drawLine(QPointF(9, 9), QPointF(12, 10.8));
    } else {
        return false;
    }
    return true;
}

} // namespace

QPixmap symbol(const QString &name, const QColor &color, int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 18.0, size / 18.0);
    const bool drawn = drawOwn(painter, name, color);
    painter.end();
    if (drawn) return pixmap;
    const QIcon shared = SettingsLook::symbol(name, color, size);
    return shared.isNull() ? QPixmap() : shared.pixmap(QSize(size, size), 2.0);
}

QLabel *makeSymbol(const QString &name, const QColor &color, int size, int width) {
    auto *label = new QLabel;
    label->setPixmap(symbol(name, color, size));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(width > 0 ? width : size, size);
    return label;
}

} // namespace GuideStyle
