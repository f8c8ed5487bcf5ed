#include "BrindleUI/Views/SegmentedControl.h"
#include "BrindleUI/Theme/Theme.h"

#include <QFontMetricsF>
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
    setAccessibleName(titles_.join(u' '));
}

void SegmentedControl::setSelectedIndex(int index) {
    if (index == selected_ || index < 0 || index >= titles_.size()) return;
    selected_ = index;
    update();
}

int SegmentedControl::segmentWidth(int index) const {
    const QFontMetricsF metrics(Theme::font(fontSize, QFont::Medium));
    return int(std::ceil(metrics.horizontalAdvance(titles_.at(index)))) + 2 * segmentPadding;
}

QRect SegmentedControl::segmentRect(int index) const {
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += segmentWidth(i);
    return {x, 0, segmentWidth(index), controlHeight};
}

int SegmentedControl::segmentAt(QPoint position) const {
    for (int i = 0; i < titles_.size(); ++i)
        if (segmentRect(i).contains(position)) return i;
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
            painter.drawRoundedRect(segment.adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        }
        painter.setPen(i == selected_ ? theme_.primaryText() : theme_.secondaryText());
        painter.drawText(segment, Qt::AlignCenter, titles_.at(i));
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent *event) {
    const int index = segmentAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || index < 0) return;
    if (index != selected_) {
        setSelectedIndex(index);
        Q_EMIT segmentChosen(index);
    }
}
