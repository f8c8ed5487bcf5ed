/*
 * One scored item in a single row: a fixed-width title, a NodeScoreBar that takes the spare width,
 * a 32-pixel score label and a 130-pixel secondary detail label. display pushes a metric into all
 * three and keeps the full detail text for detailText, while the label shows it elided.
 */
#include "BrindleUI/NodeScore/NodeScoreRow.h"

#include "BrindleCore/NodeScore/NodeScoreTexts.h"
#include "BrindleUI/NodeScore/NodeScoreBar.h"
#include "BrindleUI/NodeScore/NodeScoreStyle.h"
#include "BrindleUI/Theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

NodeScoreRow::NodeScoreRow(const QString &label, bool blue, QWidget *parent)
    : QWidget(parent), bar_(new NodeScoreBar(blue)), score_(new QLabel), detail_(new QLabel) {
    setFixedHeight(24);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *title = new QLabel(label);
    title->setFixedWidth(170);
    layout->addWidget(title);
    // A stretch factor of 1 gives all spare width to the bar.
    layout->addWidget(bar_, 1);

    score_->setFixedWidth(32);
    score_->setAlignment(Qt::AlignCenter);
    QFont digits = Theme::systemFont(15);
    // The monospace hint keeps digits the same width, so scores line up across rows.
    digits.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    score_->setFont(digits);
    layout->addWidget(score_);

    detail_->setFixedWidth(130);
    detail_->setFont(Theme::systemFont(12));
    NodeScoreStyle::makeSecondary(*detail_);
    layout->addWidget(detail_);
}

void NodeScoreRow::display(const NodeMetric &metric) {
    bar_->setScore(metric.score);
    score_->setText(NodeScoreTexts::number(metric.score));
    // A long detail is cut with an ellipsis rather than widening the row.
    detail = NodeScoreTexts::metricDetail(metric);
    // The label has a fixed width of 130, so eliding once against it holds for the row's life.
    detail_->setText(detail_->fontMetrics().elidedText(detail, Qt::ElideRight, detail_->width()));
}

QString NodeScoreRow::scoreText() const { return score_->text(); }
