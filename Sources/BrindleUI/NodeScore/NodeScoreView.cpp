/*
 * Builds the node-score window from five stacked parts. The top bar holds the name field, start,
 * stop and progress. The middle holds the status, score rows and history. Below come the ranking
 * header with its sort picker, then the ranking table, then the footer. Every user action goes to
 * NodeScoreModel, and refresh, connected to the model's `changed`, pulls all of its state back
 * into the widgets. A video slot under the content hosts a surface for the model's current probe.
 * The details sheet and the delete alert are made on demand.
 */
#include "BrindleUI/NodeScore/NodeScoreView.h"

#include "BrindleCore/NodeScore/NodeScoreTexts.h"
#include "BrindleUI/NodeScore/NodeScoreDetailsSheet.h"
#include "BrindleUI/NodeScore/NodeScoreHistoryList.h"
#include "BrindleUI/NodeScore/NodeScoreRankingTable.h"
#include "BrindleUI/NodeScore/NodeScoreRow.h"
#include "BrindleUI/NodeScore/NodeScoreStyle.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Alerts.h"
#include "BrindleUI/Views/ElidedLabel.h"
#include "BrindleUI/Views/Help/ButtonHelp.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;
namespace Texts = NodeScoreTexts;

namespace {

// A 10-pixel filled circle that starts green and repaints only when its colour changes.
class StatusDot final : public QWidget {
public:
    StatusDot() { setFixedSize(10, 10); }
    void setColor(const QColor &color) {
        if (color_ == color) return;
        color_ = color;
        update();
    }
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(QRectF(0, 0, 10, 10));
    }

private:
    QColor color_ = Theme::NodeScore::green();
};

// A one-pixel divider: 1 wide if vertical, else 1 high, filled with the divider colour.
QFrame *line(bool vertical) {
    auto *frame = new QFrame;
    if (vertical)
        frame->setFixedWidth(1);
    else
        frame->setFixedHeight(1);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Theme::NodeScore::divider());
    frame->setPalette(palette);
    return frame;
}

// A small label in the secondary colour, empty unless text is given.
QLabel *secondaryLabel(const QString &text = {}) {
    auto *label = new QLabel(text);
    label->setFont(Theme::systemFont(12));
    NodeScoreStyle::makeSecondary(*label);
    return label;
}

} // namespace

NodeScoreView::NodeScoreView(NodeScoreModel &model, Options options, QWidget *parent)
    : QWidget(parent), model_(model), options_(std::move(options)) {
    setPalette(Theme::NodeScore::palette());
    setFont(Theme::systemFont(15));
    setAutoFillBackground(true);
    setMinimumSize(1000, 700);
    resize(1120, 760);

    // The video slot lies under the content, whose opaque background hides it.
    videoSlot_ = new QWidget(this);
    videoSlot_->setObjectName(u"videoSlot"_s);
    // The slot keeps a fixed size at the window's top-left and is not part of any layout.
    videoSlot_->setGeometry(QRect(QPoint(0, 0), videoSlotSize));
    // The slot never takes clicks meant for the content above it.
    videoSlot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden until the model offers a probe.
    videoSlot_->hide();

    content_ = new QWidget(this);
    content_->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content_);

    auto *stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildTopBar());
    stack->addWidget(line(false));
    stack->addWidget(buildMiddle());
    stack->addWidget(line(false));
    stack->addWidget(buildRankingHeader());
    ranking_ = new NodeScoreRankingTable;
    stack->addWidget(ranking_, 1);
    stack->addWidget(buildFooter());
    // Lowered after the content is built, so the slot stays below `content_` in the stacking
    // order.
    videoSlot_->lower();

    connect(ranking_, &NodeScoreRankingTable::chosen, this, [this](const NodeScore &record) { model_.choose(record); });
    // Test-again chooses the node first, so start runs on that node.
    connect(ranking_, &NodeScoreRankingTable::testAgain, this, [this](const NodeScore &record) {
        model_.choose(record);
        model_.start();
    });
    connect(ranking_, &NodeScoreRankingTable::deleteRequested, this, &NodeScoreView::requestDeletion);
    connect(history_, &NodeScoreHistoryList::chosen, this, [this](const NodeScore &record) { model_.choose(record); });
    connect(&model_, &NodeScoreModel::changed, this, &NodeScoreView::refresh);
    // Fills every widget from the model before the window is first shown.
    refresh();
}

NodeScoreView::~NodeScoreView() {
    // The probe's view belongs to its page, not to this window.
    if (hostedVideo_) {
        hostedVideo_->hide();
        hostedVideo_->setParent(nullptr);
    }
}

QWidget *NodeScoreView::buildTopBar() {
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(16);
    layout->addWidget(new QLabel(NodeScoreTexts::nodeNameLabel()));

    name_ = new QLineEdit;
    name_->setObjectName(u"nodeName"_s);
    name_->setFixedWidth(280);
    name_->setPlaceholderText(NodeScoreTexts::nodeNamePlaceholder());
    // Typing only names the node: Return starts nothing.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &text) { model_.setName(text); });
    layout->addWidget(name_);

    auto *start = new HelpButton;
    start->setObjectName(u"startTest"_s);
    start->setText(NodeScoreTexts::startTest());
    start->setIcon(Symbols::icon(Symbol::playFill, Qt::white, 12));
    start->setToolTip(NodeScoreTexts::startTestHelp());
    // Without auto-default, Return does not trigger the focused button.
    start->setAutoDefault(false);
    // The prominent style: filled with the accent colour.
    QPalette prominent = Theme::NodeScore::palette();
    prominent.setColor(QPalette::Active, QPalette::Button, Theme::NodeScore::blue());
    prominent.setColor(QPalette::Inactive, QPalette::Button, Theme::NodeScore::blue());
    prominent.setColor(QPalette::Active, QPalette::ButtonText, Qt::white);
    prominent.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::white);
    start->setPalette(prominent);
    connect(start, &QPushButton::clicked, this, [this] { model_.start(); });
    start_ = start;
    layout->addWidget(start_);

    auto *stop = new HelpButton;
    stop->setObjectName(u"stopTest"_s);
    stop->setText(NodeScoreTexts::stopTest());
    stop->setIcon(Symbols::icon(Symbol::stopFill, Theme::NodeScore::foreground(), 12));
    stop->setToolTip(NodeScoreTexts::stopTestHelp());
    stop->setAutoDefault(false);
    connect(stop, &QPushButton::clicked, this, &NodeScoreView::stopRun);
    stop_ = stop;
    layout->addWidget(stop_);
    layout->addStretch(1);

    progress_ = new QProgressBar;
    progress_->setObjectName(u"runProgress"_s);
    progress_->setFixedWidth(130);
    // A 0–1000 range gives finer steps than percent; refresh scales the model's 0–1 progress into
    // it.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    // Keeps the bar's height when hidden, so the bar does not jump as runs start and end.
    QSizePolicy policy = progress_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(policy);
    layout->addWidget(progress_);
    return bar;
}

QWidget *NodeScoreView::buildMiddle() {
    auto *middle = new QWidget;
    // The middle area's height is fixed; the comment on the score rows below depends on it.
    middle->setFixedHeight(middleHeight);
    auto *layout = new QHBoxLayout(middle);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(24);

    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    auto *dot = new StatusDot;
    dot_ = dot;
    header->addWidget(dot_);
    // A long name gives way to the details button, ending in "…".
    shownName_ = new ElidedLabel;
    shownName_->setObjectName(u"shownName"_s);
    shownName_->setFont(Theme::systemFont(19, QFont::DemiBold));
    header->addWidget(shownName_, 1);
    auto *details = new HelpButton;
    details->setObjectName(u"showDetails"_s);
    details->setFlat(true);
    details->setText(NodeScoreTexts::showDetails());
    details->setIcon(Symbols::icon(Symbol::listBullet, Theme::NodeScore::blue(), 14));
    details->setToolTip(NodeScoreTexts::showDetailsHelp());
    details->setAutoDefault(false);
    QPalette link = details->palette();
    link.setColor(QPalette::Active, QPalette::ButtonText, Theme::NodeScore::blue());
    link.setColor(QPalette::Inactive, QPalette::ButtonText, Theme::NodeScore::blue());
    details->setPalette(link);
    connect(details, &QPushButton::clicked, this, &NodeScoreView::showDetails);
    detailsButton_ = details;
    header->addWidget(detailsButton_);
    column->addLayout(header);

    status_ = secondaryLabel();
    status_->setObjectName(u"statusLine"_s);
    column->addWidget(status_);

    // Fourteen points between the seven score rows would not fit the fixed height of the area,
    // so the rows sit closer together than the blocks around them.
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    // One row per active metric, in the order of `activeMetricIndices`; refresh relies on `rows_`
    // keeping that order. Only index 0 draws a blue bar.
    for (const int index : NodeScore::activeMetricIndices()) {
        auto *row = new NodeScoreRow(NodeScore::labels().at(index), index == 0);
        rows_.append(row);
        rows->addWidget(row);
    }
    overall_ = new NodeScoreRow(NodeScoreTexts::overallLabel(), false);
    rows->addWidget(overall_);
    column->addLayout(rows);
    column->addStretch(1);
    layout->addWidget(panel, 1);

    layout->addWidget(line(true));

    // The list formats its dates with the locale from the options.
    history_ = new NodeScoreHistoryList(options_.locale);
    history_->setFixedWidth(330);
    layout->addWidget(history_);
    return middle;
}

QWidget *NodeScoreView::buildRankingHeader() {
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(22, 16, 22, 16);
    auto *title = new QLabel(NodeScoreTexts::rankingTitle());
    title->setFont(Theme::systemFont(20, QFont::DemiBold));
    layout->addWidget(title);
    layout->addStretch(1);

    auto *picker = new QWidget;
    picker->setFixedWidth(310);
    auto *pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(8);
    pickerLayout->addWidget(new QLabel(NodeScoreTexts::sortLabel()));
    auto *sort = new HelpPopUpButton;
    sort->setObjectName(u"sortPicker"_s);
    sort->addItems(Texts::sortTitles());
    sort->setAccessibleName(NodeScoreTexts::sortLabel());
    // activated fires only on user choice, so refresh's setCurrentIndex does not re-sort the
    // model.
    connect(sort, &QComboBox::activated, this, [this](int index) { model_.setSort(index); });
    sort_ = sort;
    pickerLayout->addWidget(sort_, 1);
    layout->addWidget(picker);
    return header;
}

QWidget *NodeScoreView::buildFooter() {
    auto *footer = new QWidget;
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(16, 16, 16, 16);
    footer_ = secondaryLabel();
    footer_->setObjectName(u"footerStatus"_s);
    layout->addWidget(footer_, 1);
    layout->addWidget(secondaryLabel(NodeScoreTexts::footerNote()));
    return footer;
}

void NodeScoreView::refresh() {
    const auto result = model_.result();
    const bool running = model_.running();

    // Compared first, so a refresh during typing does not reset the text or the cursor.
    if (name_->text() != model_.name()) {
        name_->setText(model_.name());
        // A name put in from elsewhere is read from its start, not scrolled to its end.
        if (!name_->hasFocus()) name_->setCursorPosition(0);
    }
    name_->setEnabled(!running);
    start_->setEnabled(Texts::canStart(running, model_.name()));
    stop_->setEnabled(running);
    progress_->setVisible(running);
    // Clamped, then scaled: 0.4567 becomes 457 and 1.2 becomes 1000.
    progress_->setValue(static_cast<int>(std::lround(std::clamp(model_.progress(), 0.0, 1.0) * 1000)));

    // A run that was not stored says why in place of where its record came from.
    const bool unsaved = !running && model_.unsaved();
    // The cast holds because `dot_` is always the StatusDot made in buildMiddle.
    static_cast<StatusDot *>(dot_)->setColor(
        unsaved || Texts::dotIsOrange(running, result) ? Theme::NodeScore::orange() : Theme::NodeScore::green());
    shownName_->setFullText(Texts::shownName(result));
    status_->setText(unsaved ? model_.status() : Texts::statusLine(running, model_.status(), result));

    const QList<int> &indices = NodeScore::activeMetricIndices();
    // `rows_[i]` was built for `indices[i]`, so each row shows its own metric.
    for (qsizetype i = 0; i < indices.size(); ++i)
        rows_[i]->display(Texts::shownMetric(result, indices[i]));
    overall_->display(NodeMetric::stored(Texts::overallScore(result), Texts::overallDetail(result)));

    // Passing no shown id when there is no result leaves every history row untinted.
    history_->setRows(model_.history(), result ? std::optional(result->id) : std::nullopt, running);
    // Set only on a difference, to avoid needless updates to the picker.
    if (sort_->currentIndex() != model_.sort()) sort_->setCurrentIndex(model_.sort());
    // An empty shown name when there is no result.
    ranking_->setRows(model_.ranking(), model_.records(), result ? result->name : QString(), running);
    footer_->setText(model_.status());

    // The sheet follows the run only once it exists; before that the text is built when the sheet
    // opens.
    if (sheet_) sheet_->setText(Texts::detailsText(result));
    refreshVideo();
}

void NodeScoreView::refreshVideo() {
    NodeVideoProbe *probe = model_.video();
    // Nothing to do when the probe is the same and the slot's visibility already matches it.
    if (probe == shownProbe_ && (probe != nullptr) == videoSlot_->isVisible()) return;
    shownProbe_ = probe;
    // Any earlier surface is hidden and detached before a new one is hosted.
    if (hostedVideo_) {
        hostedVideo_->hide();
        hostedVideo_->setParent(nullptr);
        hostedVideo_ = nullptr;
    }
    // A surface is asked for only when there is a probe and a surface factory in the options.
    QWidget *surface = probe && options_.videoSurface ? options_.videoSurface(probe) : nullptr;
    if (!probe) {
        videoSlot_->hide();
        return;
    }
    // Without a surface the slot is still shown, empty, as long as there is a probe.
    if (surface) {
        surface->setParent(videoSlot_);
        surface->setGeometry(QRect(QPoint(0, 0), videoSlotSize));
        surface->setAttribute(Qt::WA_TransparentForMouseEvents);
        surface->show();
        hostedVideo_ = surface;
    }
    videoSlot_->show();
    // Lowered again so that showing the slot cannot raise it over the content.
    videoSlot_->lower();
}

void NodeScoreView::stopRun() {
    // The status goes first: a run that notices the stop at once sets its final status, which
    // must not be covered by this one.
    model_.setStatus(NodeScoreTexts::stopping());
    model_.stop();
}

// `details_` stays true while the sheet is open; the `finished` connection clears it.
void NodeScoreView::showDetails() {
    details_ = true;
    if (!sheet_) {
        // Made once with this view as parent and reused on each later open.
        sheet_ = new NodeScoreDetailsSheet(this);
        connect(sheet_, &QDialog::finished, this, [this] { details_ = false; });
    }
    sheet_->setText(Texts::detailsText(model_.result()));
    // open() returns at once; the sheet stays window-modal until it is closed.
    sheet_->open();
}

void NodeScoreView::requestDeletion(const QString &name) {
    // While an alert exists, further delete requests are ignored.
    if (alert_) return;
    // The name waits in `deletion_` until the alert is answered.
    deletion_ = name;
    Alert alert;
    alert.objectName = u"deleteAlert"_s;
    alert.icon = Alert::Icon::warning;
    alert.title = NodeScoreTexts::deleteTitle();
    alert.message = NodeScoreTexts::deleteTitle();
    alert.informativeText = Texts::deleteMessage(model_.records(), name);
    alert.buttons = {{NodeScoreTexts::cancel(), Alert::Role::reject, {}},
                     {NodeScoreTexts::deleteButton(), Alert::Role::destructive, {}}};
    // Button 0 is Cancel, so Return leaves everything as it was.
    alert.defaultButton = 0;
    QMessageBox *box = Alerts::open(
        alert,
        [this](AlertAnswer answer) {
            // The pending name is taken and cleared before any deletion, so an answer can act only
            // once.
            const auto pending = deletion_;
            deletion_.reset();
            // Only the delete button deletes; Escape and closing the alert leave everything.
            if (pending && answer.button == 1) model_.deleteNode(*pending);
        },
        this);
    installAlertButtonHelp(*box);
    alert_ = box;
}

QString NodeScoreView::shownName() const { return shownName_->fullText(); }
QString NodeScoreView::statusLine() const { return status_->text(); }
QString NodeScoreView::footerStatus() const { return footer_->text(); }
// The same cast as in refresh, valid for the same reason.
QColor NodeScoreView::dotColor() const { return static_cast<StatusDot *>(dot_)->color(); }
