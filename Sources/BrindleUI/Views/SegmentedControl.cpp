/*
 * Draws a row of titled segments with one selected, chosen by the arrow keys, Home, End or a left
 * click. Each segment's width is its title's text width plus padding. segmentRect, segmentAt,
 * sizeHint and paintEvent all lay the segments side by side from x 0, so drawing, hit testing and
 * size agree. setSelectedIndex changes the choice silently; only the key and mouse handlers emit
 * segmentChosen, and only for a new index.
 */
#include "BrindleUI/Views/SegmentedControl.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/FocusRing.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr int controlHeight = 20;
constexpr int segmentPadding = 10;
constexpr qreal fontSize = 11;
} // namespace

SegmentedControl::SegmentedControl(QStringList titles, PanelTheme theme, QWidget *parent)
    : QWidget(parent), titles_(std::move(titles)), theme_(theme) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // The titles joined by spaces give the control its accessible name.
    setAccessibleName(titles_.join(u' '));
}

void SegmentedControl::setSelectedIndex(int index) {
    // Out-of-range or unchanged indices are ignored, and no signal is sent from here.
    if (index == selected_ || index < 0 || index >= titles_.size()) return;
    selected_ = index;
    update();
}

int SegmentedControl::segmentWidth(int index) const {
    const QFontMetricsF metrics(Theme::font(fontSize, QFont::Medium));
    // Example: a title 37.4 wide gives 38 + 20 = 58; the same font is used when drawing.
    return int(std::ceil(metrics.horizontalAdvance(titles_.at(index)))) + 2 * segmentPadding;
}

QRect SegmentedControl::segmentRect(int index) const {
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += segmentWidth(i);
    // Each segment starts where the ones before it end and spans the full 20-pixel height.
    return {x, 0, segmentWidth(index), controlHeight};
}

int SegmentedControl::segmentAt(QPoint position) const {
    for (int i = 0; i < titles_.size(); ++i)
        if (segmentRect(i).contains(position)) return i;
    // Points past the last segment, or outside the height, match no segment.
    return -1;
}

QSize SegmentedControl::sizeHint() const {
    int width = 0;
    for (int i = 0; i < titles_.size(); ++i)
        width += segmentWidth(i);
    return {width, controlHeight};
}

void SegmentedControl::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = theme_.separator();
    // The whole control gets a faint track in the separator colour at 22% opacity.
    track.setAlphaF(0.22f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    painter.setFont(Theme::font(fontSize, QFont::Medium));
    for (int i = 0; i < titles_.size(); ++i) {
        const QRectF segment = segmentRect(i);
        if (i == selected_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme_.dark ? QColor(255, 255, 255, 64) : QColor(255, 255, 255));
            // Inset by 1.5 so the selected pill sits inside the track's rounded edge.
            painter.drawRoundedRect(segment.adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        }
        painter.setPen(i == selected_ ? theme_.primaryText() : theme_.secondaryText());
        painter.drawText(segment, Qt::AlignCenter, titles_.at(i));
    }
    if (hasFocus())
        FocusRing::paint(painter, QRectF(rect()), theme_.dark ? QColor(Qt::white) : Theme::Settings::focusRing(), 6);
}

void SegmentedControl::keyPressEvent(QKeyEvent *event) {
    // Like a row of radio buttons: the arrows move the choice one segment, stopping at either end.
    int index = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // At the first segment this gives -1, which the range check below rejects, so the choice
        // stops at the ends.
        index = selected_ - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        index = selected_ + 1;
        break;
    case Qt::Key_Home:
        index = 0;
        break;
    case Qt::Key_End:
        // With no titles this is -1, so nothing changes.
        index = int(titles_.size()) - 1;
        break;
    default:
        // Other keys go on to QWidget's handling.
        QWidget::keyPressEvent(event);
        return;
    }
    if (index >= 0 && index < titles_.size() && index != selected_) {
        setSelectedIndex(index);
        Q_EMIT segmentChosen(index);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent *event) {
    const int index = segmentAt(event->position().toPoint());
    // Other buttons, and presses outside every segment, do nothing.
    if (event->button() != Qt::LeftButton || index < 0) return;
    if (index != selected_) {
        setSelectedIndex(index);
        Q_EMIT segmentChosen(index);
    }
}
