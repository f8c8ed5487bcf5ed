/*
 * A widget that draws the expanded island's daily card. The card has a header (brand, sleep badge,
 * provider switch, settings), a quota column (rings, reset lines, status, refresh, last read,
 * forecast) and a task list whose rows sit in a scroll area. Painting, the named IslandControl
 * entries and mouse hit-testing all use the same rect helpers, so moving a rect moves its drawing,
 * its control and its click target together. layoutRows rebuilds the controls and sizes the
 * scrolled rows. It runs when the card is built, on every model change and on every resize.
 */
#include "BrindleUI/Island/DailyPanelContent.h"

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleCore/Panel/StatusPanelQuotaWindowKind.h"
#include "BrindleCore/Panel/StatusPanelResetSummary.h"
#include "BrindleCore/Panel/StatusPanelTexts.h"
#include "BrindleCore/Panel/TaskStatusPresentationFormatter.h"
#include "BrindleCore/ResetCalendar/ResetForecastTexts.h"
#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Formatters/ResetCountdownFormatter.h"
#include "BrindleUI/Island/IslandCardHeight.h"
#include "BrindleUI/Island/IslandControl.h"
#include "BrindleUI/Island/IslandInk.h"
#include "BrindleUI/Island/IslandPainting.h"
#include "BrindleUI/Island/IslandTaskRowsView.h"
#include "BrindleUI/Island/IslandTexts.h"
#include "BrindleUI/Island/QuotaRingGeometry.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/ResetTimeHelp.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>

namespace {

using namespace IslandTaskRows;
using namespace IslandInk;

// Classifies a window only by its duration, so any two windows of the same length get the same
// kind.
StatusPanelQuotaWindowKind kindOf(const StatusPanelQuotaWindow &window) {
    return StatusPanelQuotaWindowKinds::fromWindowDuration(window.windowDuration);
}

// What a ring says under its percentage, and what its accessible name calls the window.
QString quotaWindowLabel(const AppText &text, const StatusPanelQuotaWindow &window) {
    return IslandTexts::windowRemaining(kindOf(window), text.language);
}

} // namespace

DailyPanelContent::DailyPanelContent(StatusPanelModel &model, AppText text, SurfaceActions &actions, QWidget *parent)
    : QWidget(parent), model_(model), text_(text), actions_(actions), rowsArea_(new QScrollArea(this)),
      rows_(new IslandTaskRowsView(model_, text_, actions_)) {
    // The rows scroll when there are more than six; the thin bar lives in the card's margin, so
    // the rows keep their width whether it shows or not.
    rowsArea_->setObjectName(QStringLiteral("islandTaskScroll"));
    rowsArea_->setFrameShape(QFrame::NoFrame);
    rowsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With the widget not resizable, the rows keep the size layoutRows gives them (viewport width
    // by count × rowHeight), and that extra height is what the area scrolls.
    rowsArea_->setWidgetResizable(false);
    rowsArea_->viewport()->setAutoFillBackground(false);
    rowsArea_->setAutoFillBackground(false);
    // The bar is 9px wide and its handle has a 6px left margin, which leaves a 3px handle.
    // Zero-height add/sub lines remove the arrow buttons, and transparent pages let the black show
    // through.
    rowsArea_->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; }"
                       "QScrollBar:vertical { width: 9px; background: transparent; margin: 0; }"
                       "QScrollBar::handle:vertical { margin-left: 6px; min-height: 16px; border-radius: 1px;"
                       " background: rgba(255, 255, 255, 89); }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    rowsArea_->setWidget(rows_);
    // The scroll area would paint the rows over the island's black, and a reparented widget
    // starts hidden.
    rows_->setAutoFillBackground(false);
    rows_->show();
    // Any model change reruns the whole layout and repaints, because the provider, the row count
    // and the texts all change the rects and the controls.
    connect(&model_, &StatusPanelModel::changed, this, [this] {
        layoutRows();
        update();
    });
    // The first layout happens here so the controls and the scroll-area geometry exist before any
    // change or resize.
    layoutRows();
}

QString DailyPanelContent::settingsTitle() const { return StatusPanelTexts::settings(text_.language); }

// Right-aligned at the padding. segmentRect measures from this rect's left edge, so a longer
// settings title pushes the provider switch to the left.
QRectF DailyPanelContent::gearRect() const {
    // 60 wide, or as wide as the English title needs.
    const double w = std::max(60.0, labelWidth(settingsTitle(), Theme::font(12)) + 12);
    return QRectF(width() - horizontalPadding - w, (headerHeight - 26) / 2, w, 26);
}

QRectF DailyPanelContent::sleepBadgeRect() const {
    // Repeats paintHeader's advance: the 18-point mark plus an 8 gap (26), then the measured brand
    // text, then 8 more. These numbers must change together with paintHeader.
    const double x = horizontalPadding + 26 + textWidth(AppIdentity::brandName(), Theme::font(13, QFont::Medium)) + 8;
    return QRectF(x, 0, labelWidth(IslandTexts::awake(text_.language), Theme::font(11)), headerHeight);
}

void DailyPanelContent::syncControls() {
    const QuotaProvider provider = model_.selectedQuotaProvider();
    // The data is built the same way as in paintQuotaColumn, so the controls describe what is
    // painted.
    const auto data = StatusPanelQuotaData::make(model_.snapshot(), model_.now());
    const auto windows = data.windows();
    const auto windowLabel = [this](const StatusPanelQuotaWindow &window) { return quotaWindowLabel(text_, window); };
    // Every control is put between begin() and end() and keyed by its object name. Some are put
    // only when their part is painted, e.g. the sleep badge only while manual sleep is on.
    controls_.begin();
    // The header.
    if (model_.sleepState() == ManualSleepState::on)
        controls_.put(QStringLiteral("islandSleepBadge"),
                      {sleepBadgeRect(), IslandTexts::awake(text_.language), model_.sleepDetail(), {}, {}, [this] {
                           Q_EMIT actions_.keepAwakeToggleRequested();
                       }});
    const QRectF codex = segmentRect(QuotaProvider::codex);
    const QRectF claude = segmentRect(QuotaProvider::claude);
    // One control covers the whole switch (the union of both segments), and each segment is also
    // put as its own checkable control below.
    controls_.put(QStringLiteral("islandProviderSwitch"),
                  {codex.united(claude), IslandTexts::quotaAccount(text_.language), {}, {}, {}, {}});
    for (const auto segment : {QuotaProvider::codex, QuotaProvider::claude}) {
        const QString name = segment == QuotaProvider::codex ? QStringLiteral("Codex") : QStringLiteral("Claude");
        IslandControl *control = controls_.put(QStringLiteral("islandProvider") + name,
                                               {segmentRect(segment), name, {}, {}, {}, [this, segment] {
                                                    // Resets the task scroll before switching, so the
                                                    // other provider's list does not open at the
                                                    // previous list's offset.
                                                    rowsArea_->verticalScrollBar()->setValue(0);
                                                    model_.selectQuotaProvider(segment);
                                                }});
        control->setCheckable(true);
        // Only the selected provider's segment is checked.
        control->setChecked(segment == provider);
    }
    controls_.put(QStringLiteral("islandSettings"), {gearRect(), settingsTitle(), settingsTitle(), {}, {}, [this] {
                                                         Q_EMIT actions_.settingsRequested();
                                                     }});

    // The quota column: the rings are one element that says what they show.
    QString rings = provider == QuotaProvider::claude ? QStringLiteral("Claude ") : QStringLiteral("Codex ");
    // The rings' text is the provider name followed by each window's label and percentage, joined
    // with a full-width comma, or the no-data text when there are no windows.
    if (windows.isEmpty()) {
        rings += IslandTexts::noData();
    } else {
        QStringList parts;
        for (const auto &window : windows)
            parts << windowLabel(window) + QStringLiteral(" %1%").arg(window.remainingPercent);
        rings += parts.join(QStringLiteral("，"));
    }
    controls_.put(QStringLiteral("islandRings"), {ringsRect(), rings, {}, {}, {}, {}});

    const auto summary = StatusPanelResetSummary::make(windows);
    const QString status = model_.quotaStatus();
    const double lineLeft = horizontalPadding;
    // Follows paintQuotaColumn's layout: a 16 title row, a 10 gap, the ring side, then 12 before
    // the reset lines. Each line takes 19 (15 high plus a 4 gap).
    double y = middleTop() + 16 + 10 + QuotaRingGeometry::side + 12;
    int line = 0;
    // When every reset is unknown, one line's height is kept for the "not received" text, and no
    // reset-line controls are put.
    if (summary.allUnknown) {
        y += 19;
    } else {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        for (const auto &reset : summary.lines) {
            // A line without a reset time still moves y and the index forward, so later lines keep
            // their painted positions and their names stay tied to their slots.
            if (reset.resetsAt) {
                const ResetTimeHelp help = ResetTimeHelp::make(*reset.resetsAt, zone, text_.language);
                controls_.put(QStringLiteral("islandResetLine%1").arg(line),
                              {QRectF(lineLeft, y, quotaColumnWidth, 15), help.accessibleText(), {}, help, {}, {}});
            }
            ++line;
            y += 19;
        }
    }
    // The status control, if there is one, sits on the next 19-point step after the reset lines.
    if (!status.isEmpty())
        controls_.put(QStringLiteral("islandQuotaStatus"),
                      {QRectF(lineLeft, y, quotaColumnWidth, 15), status, model_.quotaDetail(), {}, {}, {}});

    controls_.put(
        QStringLiteral("islandRefresh"),
        {refreshRect(), IslandTexts::refresh(text_.language), {}, {}, {}, [this] { model_.requestQuotaRefresh(); }});
    // The last-read time is right-aligned to the end of the quota column on the refresh row. Its
    // width is the measured text plus 2.
    if (data.observedAt) {
        const QString observed = data.observedAt->toQDateTime()
                                     .toTimeZone(QTimeZone::systemTimeZone())
                                     .toString(QStringLiteral("M/d HH:mm"));
        const double w = textWidth(observed, Theme::font(10)) + 2;
        const QRectF refresh = refreshRect();
        controls_.put(QStringLiteral("islandLastRead"),
                      {QRectF(horizontalPadding + quotaColumnWidth - w, refresh.top(), w, refresh.height()),
                       observed,
                       IslandTexts::lastSuccessfulRead(text_.language),
                       {},
                       {},
                       {}});
    }
    // The forecast control exists only for Codex while the forecast is shown. refreshRect,
    // paintQuotaColumn and mousePressEvent test the same condition.
    if (provider == QuotaProvider::codex && model_.showsResetForecast()) {
        QString label = ResetForecastTexts::calendar(text_.language);
        QString help = ResetForecastTexts::openCalendar(text_.language);
        if (model_.resetCalendar()) {
            if (const auto event = model_.resetCalendar()->feed.upcomingAnnouncement(model_.now())) {
                help = event->detailText(model_.now(), text_.language);
                // The label is the first two non-empty lines of the event's detail joined with " ·
                // ", and the full detail stays as help: "A\n\nB\nC" gives "A · B".
                label = help.split(u'\n', Qt::SkipEmptyParts).mid(0, 2).join(QStringLiteral(" · "));
            }
        }
        controls_.put(QStringLiteral("islandResetForecast"),
                      {forecastRect(), label, help, {}, {}, [this] { Q_EMIT actions_.resetAnnouncementRequested(); }});
    }

    // The task list's header.
    const bool claudeList = provider == QuotaProvider::claude;
    // The clear button is put only when there are rows, as paintTaskList draws it. Its last
    // argument passes whether clearing is possible now.
    if (!IslandTaskRows::rows(model_).isEmpty()) {
        const QString clear = TaskTrackingTexts::clearCompleted(text_.language);
        controls_.put(QStringLiteral("islandClearCompleted"),
                      {clearButtonRect(),
                       clear,
                       clear,
                       {},
                       {},
                       [this] { Q_EMIT actions_.clearCompletedTasksRequested(); },
                       canClearCompleted()});
    }
    const QString providerName = claudeList ? QStringLiteral("Claude") : QStringLiteral("Codex");
    controls_.put(QStringLiteral("islandOpenTasks"), {openTasksRect(),
                                                      IslandTexts::open(text_.language),
                                                      IslandTexts::openProvider(providerName, text_.language),
                                                      {},
                                                      {},
                                                      [this] { Q_EMIT actions_.tasksApplicationRequested(); }});
    controls_.end();
}

// An unchanged value does nothing. A new value is also passed to the rows view, which paints on
// its own, and then the card repaints.
void DailyPanelContent::setContentOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    rows_->setContentOpacity(opacity);
    update();
}

const QSet<QString> &DailyPanelContent::unavailableRows() const { return rows_->unavailableRows(); }

// The height is capped at visibleRows rows, e.g. 9 rows with 6 visible give 6 × rowHeight. The top
// sits below the task header and rowsTopSpace.
QRectF DailyPanelContent::rowsViewport() const {
    const qsizetype count = IslandTaskRows::rows(model_).size();
    return QRectF(taskListLeft(), middleTop() + IslandTaskRows::headerHeight + rowsTopSpace,
                  width() - horizontalPadding - taskListLeft(), std::min<qsizetype>(count, visibleRows) * rowHeight);
}

void DailyPanelContent::layoutRows() {
    // Rebuilds this card's controls first, then sizes the scroll area and asks the rows view to
    // rebuild its own controls.
    syncControls();
    const qsizetype count = IslandTaskRows::rows(model_).size();
    const QRectF viewport = rowsViewport();
    const bool scrolls = count > visibleRows;
    // With no rows the area is hidden, and paintTaskList's empty label takes its place.
    rowsArea_->setVisible(count > 0);
    rowsArea_->setGeometry(
        QRectF(viewport.left(), viewport.top(), viewport.width() + (scrolls ? 9 : 0), viewport.height()).toRect());
    // The rows widget is as tall as all rows together, and the area shows only the viewport's
    // height of it.
    rows_->resize(int(viewport.width()), int(count * rowHeight));
    rows_->syncControls();
}

void DailyPanelContent::resizeEvent(QResizeEvent *event) {
    // Every rect depends on width(), so the layout is redone before the base handler runs.
    layoutRows();
    QWidget::resizeEvent(event);
}

double DailyPanelContent::taskListLeft() const {
    // The list starts after the quota column, a gap, the 1-point divider that paintEvent draws,
    // and another gap.
    return horizontalPadding + quotaColumnWidth + columnSpacing + 1 + columnSpacing;
}

QRectF DailyPanelContent::ringsRect() const {
    // The rings are centred in the quota column, below the 16-point title and a 10-point gap, as
    // paintQuotaColumn places them.
    return QRectF(horizontalPadding + (quotaColumnWidth - QuotaRingGeometry::side) / 2, middleTop() + 16 + 10,
                  QuotaRingGeometry::side, QuotaRingGeometry::side);
}

QRectF DailyPanelContent::taskRowRect(int visibleIndex) const {
    const double right = width() - horizontalPadding;
    // Subtracting the scroll value maps a row index into this widget's coordinates, so rows
    // scrolled out of view get rects above or below the viewport.
    return QRectF(taskListLeft(),
                  middleTop() + IslandTaskRows::headerHeight + rowsTopSpace + visibleIndex * rowHeight -
                      rowsArea_->verticalScrollBar()->value(),
                  right - taskListLeft(), rowHeight);
}

QRectF DailyPanelContent::segmentRect(QuotaProvider provider) const {
    // The two segments are 64 wide each (128 in all) and end 16 points left of the settings
    // button.
    const double right = gearRect().left() - 8 - 8;
    const QRectF all(right - 128, (headerHeight - 22) / 2, 128, 22);
    return provider == QuotaProvider::codex ? QRectF(all.left(), all.top(), 64, all.height())
                                            : QRectF(all.left() + 64, all.top(), 64, all.height());
}

QRectF DailyPanelContent::openTasksRect() const {
    const QFont font = Theme::font(11);
    // The width follows the localized "open" text plus 8, and the rect is right-aligned at the
    // padding on the task header row.
    const double w = labelWidth(IslandTexts::open(text_.language), font) + 8;
    return QRectF(width() - horizontalPadding - w, middleTop(), w, IslandTaskRows::headerHeight);
}

QRectF DailyPanelContent::clearButtonRect() const {
    const QFont font = Theme::font(11, QFont::Medium);
    const double w = textWidth(TaskTrackingTexts::clearCompleted(text_.language), font) + 16;
    const QRectF open = openTasksRect();
    // The clear button sits 9 left of the open link, 20 high and centred in the task header. Its
    // width is the localized text plus 16.
    return QRectF(open.left() - 9 - w, middleTop() + (IslandTaskRows::headerHeight - 20) / 2, w, 20);
}

QRectF DailyPanelContent::forecastRect() const {
    const double q = IslandCardHeight::quotaHeight(model_);
    // The forecast line is the last 15 points of the quota area, whose height IslandCardHeight
    // works out from the model.
    return QRectF(horizontalPadding, middleTop() + q - 15, quotaColumnWidth, 15);
}

QRectF DailyPanelContent::refreshRect() const {
    // The refresh row sits just above the forecast line, or at the column's foot without it.
    const bool forecast = model_.selectedQuotaProvider() == QuotaProvider::codex && model_.showsResetForecast();
    // With the forecast shown, the refresh row ends 23 above the quota area's bottom, i.e. the
    // 15-point forecast line plus an 8 gap.
    const double bottom = middleTop() + IslandCardHeight::quotaHeight(model_) - (forecast ? 23 : 0);
    return QRectF(horizontalPadding, bottom - 16, 70, 16);
}

bool DailyPanelContent::canClearCompleted() const {
    // For Claude only clearable sessions count. For Codex, either completed tasks or clearable
    // desktop threads allow a clear.
    if (model_.selectedQuotaProvider() == QuotaProvider::claude) return model_.canClearClaudeSessions();
    return model_.hasCompletedTasks() || model_.hasClearableDesktopThreads();
}

void DailyPanelContent::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The island's outline behind the card is the black; the card only draws its content.
    painter.setOpacity(opacity_);
    paintHeader(painter);
    paintQuotaColumn(painter);
    const double middle = IslandCardHeight::middleRowHeight(model_);
    // A 1-point divider, columnSpacing to the right of the quota column and as tall as the middle
    // row. taskListLeft leaves room for it.
    painter.fillRect(QRectF(horizontalPadding + quotaColumnWidth + columnSpacing, middleTop(), 1, middle), white(0.13));
    paintTaskList(painter, IslandTaskRows::rows(model_));
}

void DailyPanelContent::paintHeader(QPainter &painter) const {
    double x = horizontalPadding;
    IslandPainting::paintBrandMark(painter, QRectF(x, (headerHeight - 18) / 2, 18, 18));
    x += 26;
    const QFont brand = Theme::font(13, QFont::Medium);
    drawText(painter, QRectF(x, 0, 60, headerHeight), AppIdentity::brandName(), brand, Qt::white);
    x += textWidth(AppIdentity::brandName(), brand) + 8;
    if (model_.sleepState() == ManualSleepState::on)
        drawLabel(painter, sleepBadgeRect(), Symbol::moon, IslandTexts::awake(text_.language), Theme::font(11),
                  orange());

    const QFont segmentFont = Theme::font(11);
    const QRectF codex = segmentRect(QuotaProvider::codex);
    const QRectF claude = segmentRect(QuotaProvider::claude);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.12));
    painter.drawRoundedRect(codex.united(claude), 6, 6);
    painter.setBrush(white(0.30));
    // The selected segment is drawn 2 points inside the track with radius 5, within the track's
    // radius 6.
    painter.drawRoundedRect(
        (model_.selectedQuotaProvider() == QuotaProvider::codex ? codex : claude).adjusted(2, 2, -2, -2), 5, 5);
    drawText(painter, codex, QStringLiteral("Codex"), segmentFont, Qt::white, Qt::AlignCenter);
    drawText(painter, claude, QStringLiteral("Claude"), segmentFont, Qt::white, Qt::AlignCenter);

    drawLabel(painter, gearRect(), Symbol::gear, settingsTitle(), Theme::font(12), Qt::white, Qt::AlignHCenter);
}

void DailyPanelContent::paintQuotaColumn(QPainter &painter) const {
    const QuotaProvider provider = model_.selectedQuotaProvider();
    const bool english = text_.isEnglish();
    const QColor accent = IslandPainting::accent(provider);
    const QColor inner = IslandPainting::innerAccent(provider);
    const auto data = StatusPanelQuotaData::make(model_.snapshot(), model_.now());
    const auto innerWindow = data.innerRingWindow();
    const double left = horizontalPadding;
    double y = middleTop();
    const QFont small = Theme::font(11);

    drawText(painter, QRectF(left, y, 120, 16), IslandTexts::remainingQuota(text_.language), small, white(0.65));
    // The badge uses planBadgeName and falls back to planName, and draws nothing when both are
    // missing. It is right-aligned in the column, as wide as its text plus 10.
    if (const auto plan = data.planBadgeName ? data.planBadgeName : data.planName) {
        const QFont badge = Theme::font(10);
        const double w = textWidth(*plan, badge) + 10;
        const QRectF box(left + quotaColumnWidth - w, y + 1, w, 14);
        painter.setPen(QPen(white(0.25), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 4, 4);
        drawText(painter, box, *plan, badge, Qt::white, Qt::AlignCenter);
    }
    y += 16 + 10;

    const auto windowLabel = [this](const StatusPanelQuotaWindow &window) { return quotaWindowLabel(text_, window); };
    painter.save();
    // Stale readings dim the rings to 45% of the current opacity. save/restore keeps that dimming
    // off the text that follows.
    painter.setOpacity(painter.opacity() * (model_.quotaStale() ? 0.45 : 1.0));
    IslandPainting::paintQuotaRings(painter, ringsRect().topLeft(), data.outerRingWindow(), innerWindow, accent, inner,
                                    windowLabel);
    painter.restore();
    y += QuotaRingGeometry::side;

    const auto summary = StatusPanelResetSummary::make(data.windows());
    const QString status = model_.quotaStatus();
    // The reset block is skipped only when there are no lines, not every reset is unknown, and
    // there is no status. Otherwise it adds 12 above and removes the last 4 gap at the end.
    if (!(summary.lines.isEmpty() && !summary.allUnknown && status.isEmpty())) {
        y += 12;
        const QString noReset = StatusPanelTexts::resetTimeNotReceived(text_.language);
        // English short names get a 38-point kind column, and other languages get 32.
        const double kindWidth = english ? 38 : 32;
        const auto row = [&](StatusPanelQuotaWindowKind kind, const QString &text) {
            const QString shortKind = IslandTexts::windowShortName(kind, text_.language);
            // A row's kind takes the inner ring's colour when it matches the inner window, so each
            // line can be matched to its ring.
            const bool isInner = innerWindow && kindOf(*innerWindow) == kind;
            drawText(painter, QRectF(left, y, kindWidth, 15), shortKind, Theme::font(11, QFont::DemiBold),
                     isInner ? inner : accent);
            drawText(painter, QRectF(left + kindWidth, y, quotaColumnWidth - kindWidth, 15), text, small, white(0.55));
            y += 15 + 4;
        };
        if (summary.allUnknown) {
            drawText(painter, QRectF(left, y, quotaColumnWidth, 15), noReset, Theme::font(11, QFont::Medium),
                     white(0.65));
            y += 15 + 4;
        }
        const QTimeZone zone = QTimeZone::systemTimeZone();
        for (const auto &line : summary.lines) {
            if (!line.resetsAt) {
                row(line.kind, noReset);
                continue;
            }
            // Each line reads as countdown, " · ", then the local date, e.g. "2d 3h · 3/4 09:05".
            // "--" stands in when no countdown can be formed.
            const QString countdown =
                ResetCountdownFormatter::panelCountdownValue(line.resetsAt, model_.now(), text_.language)
                    .value_or(QStringLiteral("--"));
            const QString date = line.resetsAt->toQDateTime().toTimeZone(zone).toString(QStringLiteral("M/d HH:mm"));
            row(line.kind, countdown + QStringLiteral(" · ") + date);
        }
        if (!status.isEmpty()) {
            drawText(painter, QRectF(left, y, quotaColumnWidth, 15), status, small, white(0.55));
            y += 15 + 4;
        }
        // Removes the 4-point gap left after the last row.
        y -= 4;
    }

    y += 8;
    // The refresh label uses refreshRect's width on this row so that the drawing matches the click
    // target.
    drawLabel(painter, QRectF(left, y, refreshRect().width(), 16), Symbol::arrowClockwise,
              IslandTexts::refresh(text_.language), small, white(0.55));
    if (data.observedAt) {
        const QString observed = data.observedAt->toQDateTime()
                                     .toTimeZone(QTimeZone::systemTimeZone())
                                     .toString(QStringLiteral("M/d HH:mm"));
        drawText(painter, QRectF(left, y, quotaColumnWidth, 16), observed, Theme::font(10), white(0.55),
                 Qt::AlignVCenter | Qt::AlignRight);
    }
    y += 16;

    if (provider == QuotaProvider::codex && model_.showsResetForecast()) {
        QString label = ResetForecastTexts::calendar(text_.language);
        if (model_.resetCalendar()) {
            if (const auto event = model_.resetCalendar()->feed.upcomingAnnouncement(model_.now())) {
                // Builds the same two-line label as syncControls, so the painted text and the
                // control's name agree.
                QStringList lines = event->detailText(model_.now(), text_.language).split(u'\n', Qt::SkipEmptyParts);
                label = lines.mid(0, 2).join(QStringLiteral(" · "));
            }
        }
        drawLabel(painter, forecastRect(), Symbol::calendar, label, small, accent);
    }
}

void DailyPanelContent::paintTaskList(QPainter &painter, const QList<Row> &rows) const {
    const bool claude = model_.selectedQuotaProvider() == QuotaProvider::claude;
    const QString provider = claude ? QStringLiteral("Claude") : QStringLiteral("Codex");
    const double left = taskListLeft();
    const double top = middleTop();
    QString title = IslandTexts::tasksTitle(provider, text_.language);
    // The count comes from totalCount and is shown only when there are rows.
    if (!rows.isEmpty()) title += QStringLiteral(" %1").arg(totalCount(model_));
    const QFont titleFont = Theme::font(13, QFont::DemiBold);
    drawText(painter, QRectF(left, top, 200, IslandTaskRows::headerHeight), title, titleFont, Qt::white);
    double x = left + textWidth(title, titleFont) + 9;
    // The running count is placed 9 points after the measured title, in the system accent colour.
    if (const auto running = runningCount(model_); running > 0) {
        const QString text = text_.runningTaskCount(running);
        drawText(painter, QRectF(x, top, 100, IslandTaskRows::headerHeight), text, Theme::font(11, QFont::Medium),
                 systemAccent());
    }
    if (!rows.isEmpty()) {
        const QRectF clear = clearButtonRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.10));
        painter.drawRoundedRect(clear, 6, 6);
        drawText(painter, clear, TaskTrackingTexts::clearCompleted(text_.language), Theme::font(11, QFont::Medium),
                 white(canClearCompleted() ? 0.88 : 0.35), Qt::AlignCenter);
    }
    drawLabel(painter, openTasksRect(), Symbol::arrowUpRight, IslandTexts::open(text_.language), Theme::font(11),
              white(0.72), Qt::AlignRight);

    // With no rows, an empty label takes the list's place. With rows, nothing more is drawn here,
    // because the scrolled rows view paints them.
    if (rows.isEmpty()) {
        drawLabel(painter,
                  QRectF(left, top + IslandTaskRows::headerHeight + rowsTopSpace, width() - horizontalPadding - left,
                         emptyLabelHeight),
                  Symbol::checkmarkCircle, IslandTexts::noCurrentTasks(text_.language), Theme::font(12), white(0.45));
        return;
    }
}

void DailyPanelContent::mousePressEvent(QMouseEvent *event) {
    // Only the left button is handled here, and other buttons go to QWidget.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPointF point = event->position();
    // The first rect that matches wins. Each check repeats the condition under which that part is
    // painted.
    for (const auto provider : {QuotaProvider::codex, QuotaProvider::claude}) {
        if (segmentRect(provider).contains(point)) {
            rowsArea_->verticalScrollBar()->setValue(0);
            model_.selectQuotaProvider(provider);
            return;
        }
    }
    if (gearRect().contains(point)) {
        Q_EMIT actions_.settingsRequested();
        return;
    }
    if (model_.sleepState() == ManualSleepState::on && sleepBadgeRect().contains(point)) {
        Q_EMIT actions_.keepAwakeToggleRequested();
        return;
    }
    if (model_.selectedQuotaProvider() == QuotaProvider::codex && model_.showsResetForecast() &&
        forecastRect().contains(point)) {
        Q_EMIT actions_.resetAnnouncementRequested();
        return;
    }
    if (refreshRect().contains(point)) {
        model_.requestQuotaRefresh();
        return;
    }
    const auto rows = IslandTaskRows::rows(model_);
    // A press on a clear button that cannot clear is swallowed without any action.
    if (!rows.isEmpty() && clearButtonRect().contains(point)) {
        if (canClearCompleted()) Q_EMIT actions_.clearCompletedTasksRequested();
        return;
    }
    // The open link is the last target. A press anywhere else does nothing.
    if (openTasksRect().contains(point)) {
        Q_EMIT actions_.tasksApplicationRequested();
        return;
    }
}
