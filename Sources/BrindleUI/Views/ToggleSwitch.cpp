/*
 * Paints a checkable button as a pill-shaped track with a round knob, taking every colour from the
 * Look passed in; Look offers a light settings preset and a dark guide preset.
 */
#include "BrindleUI/Views/ToggleSwitch.h"

#include "BrindleUI/Theme/Theme.h"

#include <QPainter>

ToggleSwitch::Look ToggleSwitch::Look::settings() {
    return {Theme::Settings::accent(), QColor(0xE3, 0xE3, 0xE3),    Theme::Settings::separator(), Qt::white, Qt::white,
            QColor(0, 0, 0, 40),       Theme::Settings::focusRing()};
}

ToggleSwitch::Look ToggleSwitch::Look::guide() {
    // The invalid QColor() here is what paintEvent reads as a knob with no outline.
    return {Theme::Guide::switchTint(), Theme::Guide::smallButtonFill(),
            Theme::Guide::border(),     Qt::white,
            Theme::Guide::muted(),      QColor(),
            Theme::Guide::text()};
}

ToggleSwitch::ToggleSwitch(Look look, QWidget *parent) : QAbstractButton(parent), look_(std::move(look)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed at the 32 by 18 hint, so a layout never stretches the painted track.
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    // A half-point inset keeps the 1-point outline inside the widget, and a radius of half the
    // height rounds the ends fully.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal round = track.height() / 2;
    painter.setPen(on ? Qt::NoPen : QPen(look_.outlineOff, 1));
    painter.setBrush(on ? look_.trackOn : look_.trackOff);
    painter.drawRoundedRect(track, round, round);
    const qreal knob = track.height() - 3;
    // The knob is 3 points smaller than the track and sits 1.5 from either end: in 32 by 18 the
    // track is 17 high, so the knob is 14 across.
    const qreal x = on ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setPen(look_.knobOutline.isValid() ? QPen(look_.knobOutline, 0.5) : QPen(Qt::NoPen));
    painter.setBrush(on ? look_.knobOn : look_.knobOff);
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
    if (hasFocus()) {
        // Inside the switch's own box, so the rows around it keep their places.
        const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(look_.focusRing, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}
