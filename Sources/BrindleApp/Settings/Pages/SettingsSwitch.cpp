/*
 * Paints a checkable button as a pill-shaped track with a round white knob: checked, the track
 * takes the settings accent with no outline and the knob sits at the right; unchecked, the track
 * is light grey with a separator-coloured outline and the knob sits at the left.
 */
#include "BrindleApp/Settings/Pages/SettingsSwitch.h"

#include "BrindleUI/Theme/Theme.h"

#include <QPainter>

SettingsSwitch::SettingsSwitch(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void SettingsSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline inside the widget; at the 32×18 size hint the
    // track is 31×17.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(isChecked() ? Qt::NoPen : QPen(Theme::Settings::separator(), 1));
    painter.setBrush(isChecked() ? Theme::Settings::accent() : QColor(0xE3, 0xE3, 0xE3));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At the hinted size the knob is 17 − 3 = 14 across, leaving 1.5 above and below; x is 2 when
    // off and 31.5 − 1.5 − 14 = 16 when on.
    const qreal knob = track.height() - 3;
    const qreal x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}
