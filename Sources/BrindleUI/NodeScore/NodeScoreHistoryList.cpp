/*
 * Builds a titled, scrolling list of stored runs with a date and total header. setRows first turns
 * every record into its id, date and total texts. It compares these, together with the shown id
 * and the running flag, with the last build, and it rebuilds only when something differs. A
 * rebuild hands the old rows to removeRowsLater and inserts a new row and divider per record above
 * the trailing stretch. Each row emits `chosen` with its record.
 */
#include "BrindleUI/NodeScore/NodeScoreHistoryList.h"

#include "BrindleCore/NodeScore/NodeScoreTexts.h"
#include "BrindleUI/NodeScore/NodeScoreListRow.h"
#include "BrindleUI/NodeScore/NodeScoreStyle.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/ButtonHelp.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A one-pixel line whose Window colour comes from the divider theme colour and is painted by
// auto-fill.
QFrame *divider() {
    auto *line = new QFrame;
    line->setObjectName(u"historyDivider"_s);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::NodeScore::divider());
    line->setPalette(palette);
    return line;
}
} // namespace

NodeScoreHistoryList::NodeScoreHistoryList(QLocale locale, QWidget *parent)
    : QWidget(parent), locale_(std::move(locale)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto *title = new QLabel(NodeScoreTexts::historyTitle());
    title->setFont(Theme::systemFont(18, QFont::DemiBold));
    layout->addWidget(title);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto *date = new QLabel(NodeScoreTexts::historyDateColumn());
    auto *total = new QLabel(NodeScoreTexts::overallLabel());
    NodeScoreStyle::makeSecondary(*date);
    NodeScoreStyle::makeSecondary(*total);
    header->addWidget(date);
    header->addStretch(1);
    header->addWidget(total);
    layout->addLayout(header);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    // The stretch stays last, so rows inserted before it gather at the top; removeRowsLater keeps
    // it.
    list_->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

void NodeScoreHistoryList::setRows(const QList<NodeScore> &history, const std::optional<QUuid> &shown, bool running) {
    QList<QStringList> texts;
    // The id is part of each entry, so two runs with the same date and total still count as
    // different rows.
    for (const NodeScore &record : history)
        texts.append(
            {record.id.toString(), NodeScoreTexts::historyDate(record, locale_), NodeScoreTexts::historyTotal(record)});
    // `built_` makes the first call build even for an empty history, which then compares equal to
    // the empty `shownTexts_`.
    if (built_ && texts == shownTexts_ && shown == shownId_ && running == running_) return;
    built_ = true;
    shownTexts_ = texts;
    shownId_ = shown;
    running_ = running;

    NodeScoreListRow::removeRowsLater(*list_);
    rows_.clear();

    int position = 0;
    for (const NodeScore &record : history) {
        // Highlighted only when there is a shown id and it equals this record's id.
        auto *row = new NodeScoreListRow(shown && record.id == *shown);
        row->setObjectName(u"historyRow"_s);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 12, 12, 12);
        // Index 1 is the date text and index 2 the total text; index 0 holds the id, used only for
        // comparison.
        layout->addWidget(new QLabel(texts[position][1]));
        layout->addStretch(1);
        layout->addWidget(new QLabel(texts[position][2]));
        // Disabled widgets receive no mouse events, so no other run can be chosen while one is
        // running.
        row->setEnabled(!running);
        installButtonHelp(row, NodeScoreTexts::historyRowHelp());
        // The record is captured by value, so the signal carries the record as it was when the row
        // was built.
        connect(row, &NodeScoreListRow::clicked, this, [this, record] { Q_EMIT chosen(record); });
        // Inserting at `count() - 1` places the row, and then its divider, just above the stretch.
        list_->insertWidget(list_->count() - 1, row);
        list_->insertWidget(list_->count() - 1, divider());
        rows_.append(row);
        ++position;
    }
}
