/*
 * Draws one score as a filled share of a faint track with ten outlined cells over it. setScore
 * stores the optional score and repaints only when it changes. paintEvent then turns the score
 * into pixels through filledWidth.
 */
#include "BrindleUI/NodeScore/NodeScoreBar.h"

#include "BrindleUI/Theme/Theme.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

NodeScoreBar::NodeScoreBar(bool blue, QWidget *parent) : QWidget(parent), blue_(blue) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(40);
}

void NodeScoreBar::setScore(std::optional<double> score) {
    if (score_ == score) return;
    score_ = score;
    update();
}

// With a track of 200, a score of 7.5 fills 150 and a score of 12 fills 200; -1 fills 0, and an
// absent or NaN score fills nothing.
double NodeScoreBar::filledWidth(std::optional<double> score, double trackWidth) {
    if (!score || std::isnan(*score)) return 0;
    // Stored scores are read back unlimited; the bar never runs past its track.
    return std::clamp(*score, 0.0, 10.0) * trackWidth / 10.0;
}

void NodeScoreBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRectF track(0, 0, width(), height);
    painter.fillRect(track, QColor(255, 255, 255, 26));
    const double filled = filledWidth(score_, track.width());
    // A zero fill draws no rectangle at all.
    if (filled > 0)
        painter.fillRect(QRectF(0, 0, filled, height),
                         blue_ ? Theme::NodeScore::blue() : QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 46), 0.5));
    painter.setBrush(Qt::NoBrush);
    // Each cell is a tenth of the track width.
    const double cell = track.width() / 10.0;
    for (int i = 0; i < 10; ++i)
        painter.drawRect(QRectF(i * cell + 0.25, 0.25, cell - 0.5, height - 0.5));
}
