/*
 * Lays out a column header and a scrolling list of ranking rows, with widths and alignments from
 * `columns` so that titles and cells line up. setRows computes seven strings per node: rank, name,
 * overall, codex, download, count and id. It compares them, with the shown name and running flag,
 * against the last build. When they differ it rebuilds every row with its cells, action buttons
 * and a divider above the trailing stretch. Clicking a row, its test-again button or its delete
 * button emits `chosen`, `testAgain` or `deleteRequested`.
 */
#include "BrindleUI/NodeScore/NodeScoreRankingTable.h"

#include "BrindleCore/NodeScore/NodeScoreTexts.h"
#include "BrindleUI/NodeScore/NodeScoreListRow.h"
#include "BrindleUI/NodeScore/NodeScoreStyle.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/ElidedLabel.h"
#include "BrindleUI/Views/Help/ButtonHelp.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The fixed width and alignment of one column, shared by the header title and every row's cell.
struct Column {
    int width;
    Qt::Alignment alignment;
};
// The six text columns, in the order of their titles; the actions column follows after a flexible
// space.
const Column columns[] = {
    {30, Qt::AlignCenter},  {210, Qt::AlignLeft | Qt::AlignVCenter},
    {100, Qt::AlignCenter}, {100, Qt::AlignCenter},
    {125, Qt::AlignCenter}, {85, Qt::AlignCenter},
};
// The actions column's width, used by both the header cell and each row's button box.
constexpr int actionsWidth = 100;

// A plain fixed-width cell, so every row keeps the header's column edges whatever its text.
QLabel *cell(const QString &text, const Column &column) {
    auto *label = new QLabel(text);
    label->setFixedWidth(column.width);
    label->setAlignment(column.alignment);
    return label;
}

// A node's name fits its column, ending in "…" when it is too long.
QLabel *nameCell(const QString &name, const Column &column) {
    auto *label = new ElidedLabel;
    label->setObjectName(u"rankingName"_s);
    label->setFullText(name);
    label->setFixedWidth(column.width);
    label->setAlignment(column.alignment);
    return label;
}

// A flat 24-pixel button holding an 18-pixel symbol. The tooltip gives the help text, and the
// accessible name says which node the button acts on.
HelpButton *iconButton(Symbol symbol, const QString &help, const QString &accessibleName) {
    auto *button = new HelpButton;
    button->setFlat(true);
    // At 18 points the shared symbols weigh what the row's text does.
    button->setIcon(Symbols::icon(symbol, Theme::NodeScore::foreground(), 18));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(24, 24);
    button->setToolTip(help);
    button->setAccessibleName(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

NodeScoreRankingTable::NodeScoreRankingTable(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget;
    header->setObjectName(u"rankingColumnHeader"_s);
    auto *headerLayout = new QHBoxLayout(header);
    // The 26-pixel side margins match the rows' margins, so the titles sit above their cells.
    headerLayout->setContentsMargins(26, 4, 26, 8);
    headerLayout->setSpacing(0);
    const QStringList titles = NodeScoreTexts::rankingColumns();
    // Each title takes the column at its own index.
    for (qsizetype index = 0; index < titles.size(); ++index) {
        QLabel *title = cell(titles[index], columns[index]);
        NodeScoreStyle::makeSecondary(*title);
        headerLayout->addWidget(title);
    }
    // The stretch pushes the actions title to the right edge, as each row's stretch does for its
    // buttons.
    headerLayout->addStretch(1);
    QLabel *actions = cell(NodeScoreTexts::actionsColumn(), Column{actionsWidth, Qt::AlignCenter});
    NodeScoreStyle::makeSecondary(*actions);
    headerLayout->addWidget(actions);
    layout->addWidget(header);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"rankingRows"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    list_->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

void NodeScoreRankingTable::setRows(const QList<NodeScore> &ranking, const QList<NodeScore> &records,
                                    const QString &shownName, bool running) {
    QList<QStringList> texts;
    int rank = 0;
    // Ranks count from 1 in the order `ranking` is given, so the third record gets "3".
    for (const NodeScore &record : ranking)
        texts.append({QString::number(++rank), record.name, NodeScoreTexts::rankingOverall(record),
                      NodeScoreTexts::rankingCodex(record), NodeScoreTexts::rankingDownload(record),
                      NodeScoreTexts::rankingCount(records, record.name), record.id.toString()});
    // `built_` makes the first call always build, even for an empty ranking.
    if (built_ && texts == shownTexts_ && shownName == shownName_ && running == running_) return;
    built_ = true;
    shownTexts_ = texts;
    shownName_ = shownName;
    running_ = running;

    NodeScoreListRow::removeRowsLater(*list_);
    rows_.clear();

    for (qsizetype i = 0; i < ranking.size(); ++i) {
        // A copy of the record that the lambdas below can capture by value.
        const NodeScore record = ranking[i];
        // Highlighted by name, so the node whose run is shown is tinted whichever of its runs that
        // is.
        auto *row = new NodeScoreListRow(record.name == shownName);
        row->setObjectName(u"rankingRow"_s);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(26, 13, 26, 13);
        layout->setSpacing(0);
        // Column 1 is the name and gets an eliding label; the others are plain cells.
        for (int c = 0; c < 6; ++c)
            layout->addWidget(c == 1 ? nameCell(texts[i][c], columns[c]) : cell(texts[i][c], columns[c]));
        layout->addStretch(1);

        auto *actions = new QWidget;
        actions->setObjectName(u"rankingActions"_s);
        actions->setFixedWidth(actionsWidth);
        auto *buttons = new QHBoxLayout(actions);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(18);
        buttons->addStretch(1);
        HelpButton *again =
            iconButton(Symbol::arrowClockwise, NodeScoreTexts::testAgainHelp(), NodeScoreTexts::testAgain(record.name));
        again->setObjectName(u"testAgain"_s);
        HelpButton *remove =
            iconButton(Symbol::trash, NodeScoreTexts::deleteNodeHelp(), NodeScoreTexts::deleteNode(record.name));
        remove->setObjectName(u"deleteNode"_s);
        buttons->addWidget(again);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        // Only the buttons are disabled during a run; the row itself stays clickable for choosing.
        actions->setEnabled(!running);
        layout->addWidget(actions);

        connect(row, &NodeScoreListRow::clicked, this, [this, record] { Q_EMIT chosen(record); });
        connect(again, &QPushButton::clicked, this, [this, record] { Q_EMIT testAgain(record); });
        // Deletion needs only the name, so only the name is captured.
        connect(remove, &QPushButton::clicked, this, [this, name = record.name] { Q_EMIT deleteRequested(name); });

        auto *divider = new QWidget;
        auto *dividerLayout = new QHBoxLayout(divider);
        // The divider is inset 22 against the rows' 26, so the line reaches a little past the
        // text.
        dividerLayout->setContentsMargins(22, 0, 22, 0);
        auto *line = new QFrame;
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, Theme::NodeScore::divider());
        line->setPalette(palette);
        dividerLayout->addWidget(line);

        // Each row and then its divider go in just above the stretch.
        list_->insertWidget(list_->count() - 1, row);
        list_->insertWidget(list_->count() - 1, divider);
        rows_.append(row);
    }
}
