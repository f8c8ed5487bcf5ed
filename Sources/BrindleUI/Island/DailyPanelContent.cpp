#include "BrindleUI/Island/DailyPanelContent.h"

#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleCore/Panel/StatusPanelQuotaWindowKind.h"
#include "BrindleCore/Panel/StatusPanelResetSummary.h"
#include "BrindleCore/Panel/TaskStatusPresentationFormatter.h"
#include "BrindleUI/Formatters/ResetCountdownFormatter.h"
#include "BrindleUI/Island/IslandCardHeight.h"
#include "BrindleUI/Island/IslandPainting.h"
#include "BrindleUI/Island/QuotaRingGeometry.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimeZone>
#include <QWheelEvent>

namespace {

using namespace NotchTaskRows;

const QColor green = QColor::fromRgbF(0.20f, 0.78f, 0.35f);
const QColor orange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);
const QColor gray = QColor::fromRgbF(0.56f, 0.56f, 0.58f);
const QColor systemAccent = QColor::fromRgbF(0.0f, 0.48f, 1.0f);

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

StatusPanelQuotaWindowKind kindOf(const StatusPanelQuotaWindow &window) {
    return StatusPanelQuotaWindowKinds::fromWindowDuration(window.windowDuration);
}

bool isUUID(const std::optional<QString> &value) { return normalizedUUID(value).has_value(); }

bool isOpenable(const CodexDesktopThreadSnapshot &thread) {
    return thread.source == CodexDesktopThreadSource::subagent ? isUUID(thread.parentThreadID) : isUUID(thread.id);
}

QColor desktopColor(CodexDesktopThreadStatus status) {
    switch (status) {
    case CodexDesktopThreadStatus::running:
        return systemAccent;
    case CodexDesktopThreadStatus::ended:
        return green;
    case CodexDesktopThreadStatus::unknown:
        break;
    }
    return orange;
}

QColor taskColor(TaskExecutionStatus status) {
    switch (status) {
    case TaskExecutionStatus::running:
        return systemAccent;
    case TaskExecutionStatus::done:
        return green;
    case TaskExecutionStatus::failed:
        return orange;
    case TaskExecutionStatus::interrupted:
        break;
    }
    return gray;
}

QColor claudeColor(ClaudeCodeSession::Status status) {
    switch (status) {
    case ClaudeCodeSession::Status::running:
        return systemAccent;
    case ClaudeCodeSession::Status::waiting:
        return orange;
    case ClaudeCodeSession::Status::completed:
        break;
    }
    return green;
}

void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, QColor color,
              Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft) {
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, alignment, shown);
}

double textWidth(const QString &text, const QFont &font) { return QFontMetricsF(font).horizontalAdvance(text); }

void paintDot(QPainter &painter, QPointF centre, double diameter, QColor color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

} // namespace

DailyPanelContent::DailyPanelContent(StatusPanelModel &model, AppText text, NotchActions actions, QWidget *parent)
    : QWidget(parent), model_(model), text_(text), actions_(std::move(actions)) {
    connect(&model_, &StatusPanelModel::changed, this, [this] {
        unavailableRows_.clear();
        update();
    });
}

void DailyPanelContent::setContentOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

double DailyPanelContent::taskListLeft() const {
    return horizontalPadding + quotaColumnWidth + columnSpacing + 1 + columnSpacing;
}

QRectF DailyPanelContent::ringsRect() const {
    return QRectF(horizontalPadding + (quotaColumnWidth - QuotaRingGeometry::side) / 2, middleTop() + 16 + 10,
                  QuotaRingGeometry::side, QuotaRingGeometry::side);
}

QRectF DailyPanelContent::taskRowRect(int visibleIndex) const {
    const double right = width() - horizontalPadding;
    return QRectF(taskListLeft(), middleTop() + headerHeight - 12 + rowsTopSpace + visibleIndex * rowHeight,
                  right - taskListLeft(), rowHeight);
}

QRectF DailyPanelContent::disclosureRect(int visibleIndex) const {
    const QRectF row = taskRowRect(visibleIndex);
    return QRectF(row.left() + 4, row.center().y() - 9, 18, 18);
}

QRectF DailyPanelContent::segmentRect(QuotaProvider provider) const {
    const double right = width() - horizontalPadding - 60 - 8 - 8;
    const QRectF all(right - 128, (headerHeight - 22) / 2, 128, 22);
    return provider == QuotaProvider::codex ? QRectF(all.left(), all.top(), 64, all.height())
                                            : QRectF(all.left() + 64, all.top(), 64, all.height());
}

QRectF DailyPanelContent::openTasksRect() const {
    const QFont font = PanelTheme::font(11);
    const double w = textWidth(text_.pick(u"打开", u"Open"), font) + 16;
    return QRectF(width() - horizontalPadding - w, middleTop(), w, NotchTaskRows::headerHeight);
}

QRectF DailyPanelContent::clearButtonRect() const {
    const QFont font = PanelTheme::font(11, QFont::Medium);
    const double w = textWidth(text_.pick(u"清理已完成", u"Clear completed"), font) + 16;
    const QRectF open = openTasksRect();
    return QRectF(open.left() - 9 - w, middleTop() + (NotchTaskRows::headerHeight - 20) / 2, w, 20);
}

QRectF DailyPanelContent::forecastRect() const {
    const double q = IslandCardHeight::quotaHeight(model_);
    return QRectF(horizontalPadding, middleTop() + q - 15, quotaColumnWidth, 15);
}

QRectF DailyPanelContent::refreshRect() const {
    // The refresh row sits just above the forecast line, or at the column's foot without it.
    const bool forecast = model_.selectedQuotaProvider() == QuotaProvider::codex && model_.showsResetForecast();
    const double bottom = middleTop() + IslandCardHeight::quotaHeight(model_) - (forecast ? 23 : 0);
    return QRectF(horizontalPadding, bottom - 16, 70, 16);
}

bool DailyPanelContent::canClearCompleted() const {
    if (model_.selectedQuotaProvider() == QuotaProvider::claude) return model_.canClearClaudeSessions();
    if (model_.hasCompletedTasks()) return true;
    for (const auto &group : model_.desktopThreadGroups())
        if (!group.clearableThreadIDs().isEmpty()) return true;
    return false;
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
    painter.fillRect(QRectF(horizontalPadding + quotaColumnWidth + columnSpacing, middleTop(), 1, middle), white(0.13));
    paintTaskList(painter, NotchTaskRows::rows(model_));
}

void DailyPanelContent::paintHeader(QPainter &painter) const {
    double x = horizontalPadding;
    IslandPainting::paintBrandMark(painter, QRectF(x, (headerHeight - 18) / 2, 18, 18));
    x += 26;
    const QFont brand = PanelTheme::font(13, QFont::Medium);
    drawText(painter, QRectF(x, 0, 60, headerHeight), QStringLiteral("Varnel"), brand, Qt::white);
    x += textWidth(QStringLiteral("Varnel"), brand) + 8;
    if (model_.sleepState() == ManualSleepState::on)
        drawText(painter, QRectF(x, 0, 120, headerHeight), QStringLiteral("☾ ") + text_.pick(u"正在防睡眠", u"Awake"),
                 PanelTheme::font(11), orange);

    const QFont segmentFont = PanelTheme::font(11);
    const QRectF codex = segmentRect(QuotaProvider::codex);
    const QRectF claude = segmentRect(QuotaProvider::claude);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.12));
    painter.drawRoundedRect(codex.united(claude), 6, 6);
    painter.setBrush(white(0.30));
    painter.drawRoundedRect(
        (model_.selectedQuotaProvider() == QuotaProvider::codex ? codex : claude).adjusted(2, 2, -2, -2), 5, 5);
    drawText(painter, codex, QStringLiteral("Codex"), segmentFont, Qt::white, Qt::AlignCenter);
    drawText(painter, claude, QStringLiteral("Claude"), segmentFont, Qt::white, Qt::AlignCenter);

    const QRectF gear(width() - horizontalPadding - 60, (headerHeight - 26) / 2, 60, 26);
    drawText(painter, gear, QStringLiteral("⚙ 设置"), PanelTheme::font(12), Qt::white, Qt::AlignCenter);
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
    const QFont small = PanelTheme::font(11);

    drawText(painter, QRectF(left, y, 120, 16), text_.pick(u"剩余额度", u"Remaining quota"), small, white(0.65));
    if (const auto plan = data.planBadgeName ? data.planBadgeName : data.planName) {
        const QFont badge = PanelTheme::font(10);
        const double w = textWidth(*plan, badge) + 10;
        const QRectF box(left + quotaColumnWidth - w, y + 1, w, 14);
        painter.setPen(QPen(white(0.25), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 4, 4);
        drawText(painter, box, *plan, badge, Qt::white, Qt::AlignCenter);
    }
    y += 16 + 10;

    const auto windowLabel = [&](const StatusPanelQuotaWindow &window) {
        switch (kindOf(window)) {
        case StatusPanelQuotaWindowKind::fiveHour:
            return text_.pick(u"5小时剩余", u"5h left");
        case StatusPanelQuotaWindowKind::weekly:
            return text_.pick(u"本周剩余", u"Week left");
        case StatusPanelQuotaWindowKind::generic:
            break;
        }
        return text_.pick(u"额度剩余", u"Remaining");
    };
    painter.save();
    painter.setOpacity(painter.opacity() * (model_.quotaStale() ? 0.45 : 1.0));
    IslandPainting::paintQuotaRings(painter, ringsRect().topLeft(), data.outerRingWindow(), innerWindow, accent, inner,
                                    windowLabel);
    painter.restore();
    y += QuotaRingGeometry::side;

    const auto summary = StatusPanelResetSummary::make(data.windows());
    const QString status = model_.quotaStatus();
    if (!(summary.lines.isEmpty() && !summary.allUnknown && status.isEmpty())) {
        y += 12;
        const QString noReset = text_.pick(u"尚未获取重置时间", u"Reset time not received yet");
        const double kindWidth = english ? 38 : 32;
        const auto row = [&](StatusPanelQuotaWindowKind kind, const QString &text) {
            QString shortKind = text_.pick(u"额度", u"Quota");
            if (kind == StatusPanelQuotaWindowKind::fiveHour) shortKind = text_.pick(u"5小时", u"5h");
            if (kind == StatusPanelQuotaWindowKind::weekly) shortKind = text_.pick(u"本周", u"Week");
            const bool isInner = innerWindow && kindOf(*innerWindow) == kind;
            drawText(painter, QRectF(left, y, kindWidth, 15), shortKind, PanelTheme::font(11, QFont::DemiBold),
                     isInner ? inner : accent);
            drawText(painter, QRectF(left + kindWidth, y, quotaColumnWidth - kindWidth, 15), text, small, white(0.55));
            y += 15 + 4;
        };
        if (summary.allUnknown) {
            drawText(painter, QRectF(left, y, quotaColumnWidth, 15), noReset, PanelTheme::font(11, QFont::Medium),
                     white(0.65));
            y += 15 + 4;
        }
        const QTimeZone zone = QTimeZone::systemTimeZone();
        for (const auto &line : summary.lines) {
            if (!line.resetsAt) {
                row(line.kind, noReset);
                continue;
            }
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
        y -= 4;
    }

    y += 8;
    drawText(painter, QRectF(left, y, 100, 16), QStringLiteral("↻ ") + text_.pick(u"刷新", u"Refresh"), small,
             white(0.55));
    if (data.observedAt) {
        const QString observed = data.observedAt->toQDateTime()
                                     .toTimeZone(QTimeZone::systemTimeZone())
                                     .toString(QStringLiteral("M/d HH:mm"));
        drawText(painter, QRectF(left, y, quotaColumnWidth, 16), observed, PanelTheme::font(10), white(0.55),
                 Qt::AlignVCenter | Qt::AlignRight);
    }
    y += 16;

    if (provider == QuotaProvider::codex && model_.showsResetForecast()) {
        QString label = text_.pick(u"重置日历", u"Reset calendar");
        if (model_.resetCalendar()) {
            if (const auto event = model_.resetCalendar()->feed.upcomingAnnouncement(model_.now())) {
                QStringList lines = event->detailText(model_.now(), text_.language).split(u'\n', Qt::SkipEmptyParts);
                label = lines.mid(0, 2).join(QStringLiteral(" · "));
            }
        }
        drawText(painter, forecastRect(), QStringLiteral("▦ ") + label, small, accent);
    }
}

void DailyPanelContent::paintTaskList(QPainter &painter, const QList<Row> &rows) const {
    const bool claude = model_.selectedQuotaProvider() == QuotaProvider::claude;
    const QString provider = claude ? QStringLiteral("Claude") : QStringLiteral("Codex");
    const double left = taskListLeft();
    const double top = middleTop();
    QString title = provider + text_.pick(u" 任务", u" Tasks");
    if (!rows.isEmpty()) title += QStringLiteral(" %1").arg(totalCount(model_));
    const QFont titleFont = PanelTheme::font(13, QFont::DemiBold);
    drawText(painter, QRectF(left, top, 200, NotchTaskRows::headerHeight), title, titleFont, Qt::white);
    double x = left + textWidth(title, titleFont) + 9;
    if (const auto running = runningCount(model_); running > 0) {
        const QString text = QStringLiteral("%1").arg(running) + text_.pick(u" 运行中", u" running");
        drawText(painter, QRectF(x, top, 100, NotchTaskRows::headerHeight), text, PanelTheme::font(11, QFont::Medium),
                 systemAccent);
    }
    if (!rows.isEmpty()) {
        const QRectF clear = clearButtonRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.10));
        painter.drawRoundedRect(clear, 6, 6);
        drawText(painter, clear, text_.pick(u"清理已完成", u"Clear completed"), PanelTheme::font(11, QFont::Medium),
                 white(canClearCompleted() ? 0.88 : 0.35), Qt::AlignCenter);
    }
    drawText(painter, openTasksRect(), QStringLiteral("↗ ") + text_.pick(u"打开", u"Open"), PanelTheme::font(11),
             white(0.72), Qt::AlignVCenter | Qt::AlignRight);

    if (rows.isEmpty()) {
        drawText(painter, QRectF(left, top + NotchTaskRows::headerHeight + rowsTopSpace, 300, emptyLabelHeight),
                 QStringLiteral("✓ ") + text_.pick(u"当前没有任务", u"No current tasks"), PanelTheme::font(12),
                 white(0.45));
        return;
    }
    const int first = std::clamp(firstVisibleRow_, 0, std::max(0, int(rows.size()) - visibleRows));
    for (int i = 0; i < visibleRows && first + i < rows.size(); ++i)
        paintRow(painter, taskRowRect(i), rows[first + i]);
    if (rows.size() > visibleRows) {
        // The scroll indicator: where the six rows on show lie in the whole list.
        const double track = visibleRows * rowHeight;
        const double length = track * visibleRows / rows.size();
        const double offset = track * first / rows.size();
        const QRectF bar(width() - horizontalPadding + 6, taskRowRect(0).top() + offset, 3, length);
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.35));
        painter.drawRoundedRect(bar, 1.5, 1.5);
    }
}

void DailyPanelContent::paintRow(QPainter &painter, const QRectF &rect, const Row &row) const {
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), white(0.07));
    const QRectF badge(rect.left() + 4, rect.center().y() - 9, 18, 18);
    const QFont titleFont = PanelTheme::font(13);
    const QFont wordFont = PanelTheme::font(11, QFont::Medium);
    QString title, subtitle, word;
    QColor wordColor;
    int depth = 0;
    const QString justNow = text_.pick(u"刚刚", u"Just now");
    const auto relative = [&](Date date) {
        return TaskStatusPresentationFormatter::relativeTime(date, model_.now(), text_.language, justNow);
    };
    const auto statusBadge = [&](QColor color, bool running) {
        paintDot(painter, badge.center(), 5, color);
        if (running) paintDot(painter, badge.center(), 6, Qt::white);
    };
    const auto disclosure = [&](const QString &id, QColor color) {
        paintDot(painter, badge.center(), 18, color);
        const bool open = model_.expandedDesktopThreadGroupIDs().contains(id);
        drawText(painter, badge, open ? QStringLiteral("⌄") : QStringLiteral("›"), PanelTheme::font(11, QFont::Bold),
                 Qt::white, Qt::AlignCenter);
    };
    const auto terminalBadge = [&] {
        QColor color = orange;
        color.setAlphaF(0.95f);
        paintDot(painter, badge.center(), 18, color);
        drawText(painter, badge, QStringLiteral(">_"), PanelTheme::font(7, QFont::Bold), Qt::white, Qt::AlignCenter);
    };
    const QString occupied = text_.pick(u"CLI 终端占用中", u"CLI terminal occupied");
    QColor occupiedColor = orange;
    occupiedColor.setAlphaF(0.9f);

    if (const auto *task = std::get_if<TaskRow>(&row.kind)) {
        const auto &t = task->task;
        title = t.taskName.value_or(t.isBackgroundTask ? text_.pick(u"后台任务", u"Background task")
                                                       : text_.pick(u"未知任务", u"Unknown task"));
        subtitle = relative(t.startedAt);
        switch (t.status) {
        case TaskExecutionStatus::running:
            word = text_.pick(u"运行中", u"Running");
            break;
        case TaskExecutionStatus::done:
            word = text_.pick(u"已完成", u"Completed");
            break;
        case TaskExecutionStatus::failed:
            word = text_.pick(u"失败", u"Failed");
            break;
        case TaskExecutionStatus::interrupted:
            word = text_.pick(u"已中断", u"Interrupted");
            break;
        }
        wordColor = taskColor(t.status);
        statusBadge(wordColor, false);
    } else if (const auto *desktop = std::get_if<DesktopRow>(&row.kind)) {
        const auto status = desktop->aggregateStatus.value_or(desktop->thread.status);
        wordColor = desktopColor(status);
        word = status == CodexDesktopThreadStatus::running ? text_.pick(u"运行中", u"Running")
               : status == CodexDesktopThreadStatus::ended ? text_.pick(u"已结束", u"Ended")
                                                           : text_.pick(u"状态未知", u"Status unknown");
        title = desktop->thread.title;
        subtitle = relative(desktop->thread.lastActiveAt);
        depth = desktop->depth;
        if (showsDisclosure(row)) {
            disclosure(desktop->thread.id, wordColor);
        } else {
            statusBadge(wordColor, status == CodexDesktopThreadStatus::running);
            if (status != CodexDesktopThreadStatus::running)
                drawText(painter, badge,
                         status == CodexDesktopThreadStatus::ended ? QStringLiteral("✓") : QStringLiteral("?"),
                         PanelTheme::font(9, QFont::Bold), Qt::white, Qt::AlignCenter);
        }
    } else if (const auto *missing = std::get_if<MissingParentRow>(&row.kind)) {
        title = text_.pick(u"所属聊天不可用", u"Parent conversation unavailable");
        word = text_.pick(u"状态未知", u"Status unknown");
        wordColor = orange;
        if (showsDisclosure(row)) {
            disclosure(missing->group.id(), orange);
        } else {
            statusBadge(orange, false);
        }
    } else if (const auto *cli = std::get_if<CLIRow>(&row.kind)) {
        title = cli->title;
        word = occupied;
        wordColor = occupiedColor;
        terminalBadge();
    } else if (const auto *claude = std::get_if<ClaudeRow>(&row.kind)) {
        const auto &s = claude->session;
        title = s.title;
        if (!s.isDesktop()) {
            terminalBadge();
            word = occupied;
            wordColor = occupiedColor;
        } else {
            subtitle = relative(s.lastActiveAt);
            wordColor = claudeColor(s.status);
            word = s.status == ClaudeCodeSession::Status::running   ? text_.pick(u"运行中", u"Running")
                   : s.status == ClaudeCodeSession::Status::waiting ? text_.pick(u"等待你", u"Needs you")
                                                                    : text_.pick(u"已完成", u"Completed");
            statusBadge(wordColor, s.status == ClaudeCodeSession::Status::running);
        }
    }
    if (unavailableRows_.contains(row.id)) {
        // The application could not do what the row asked: say so instead of staying silent.
        word = text_.pick(u"无法打开", u"Unavailable");
        wordColor = orange;
    }
    const double wordWidth = textWidth(word, wordFont);
    const QRectF wordRect(rect.right() - 4 - wordWidth, rect.top(), wordWidth + 1, rect.height());
    drawText(painter, wordRect, word, wordFont, wordColor);
    double x = badge.right() + 8 + depth * 12;
    const double titleRoom = wordRect.left() - 8 - x;
    const QFont subFont = PanelTheme::font(11);
    const double subWidth = subtitle.isEmpty() ? 0 : textWidth(subtitle, subFont) + 8;
    const double titleWidth = std::min(textWidth(title, titleFont) + 1, std::max(titleRoom - subWidth, 0.0));
    drawText(painter, QRectF(x, rect.top(), titleWidth, rect.height()), title, titleFont, Qt::white);
    if (!subtitle.isEmpty())
        drawText(painter, QRectF(x + titleWidth + 8, rect.top(), subWidth, rect.height()), subtitle, subFont,
                 white(0.42));
}

void DailyPanelContent::pressRow(const Row &row, QPointF point, int visibleIndex) {
    if (showsDisclosure(row) && disclosureRect(visibleIndex).contains(point)) {
        const QString id = std::holds_alternative<MissingParentRow>(row.kind)
                               ? std::get<MissingParentRow>(row.kind).group.id()
                               : std::get<DesktopRow>(row.kind).thread.id;
        model_.toggleDesktopThreadGroup(id);
        return;
    }
    bool unavailable = false;
    if (const auto *task = std::get_if<TaskRow>(&row.kind)) {
        const auto id = normalizedUUID(task->task.sessionUUID);
        if (!id) return;
        unavailable = actions_.callResume(*id, false) == TaskResumeActionResult::unavailable;
    } else if (const auto *desktop = std::get_if<DesktopRow>(&row.kind)) {
        if (!isOpenable(desktop->thread)) return;
        unavailable = actions_.callThread(desktop->thread) == CodexThreadOpenActionResult::unavailable;
    } else if (const auto *cli = std::get_if<CLIRow>(&row.kind)) {
        unavailable = actions_.callCLI(cli->sessionID, cli->process) == CodexCLIProcessOpenActionResult::unavailable;
    } else if (const auto *claude = std::get_if<ClaudeRow>(&row.kind)) {
        if (actions_.claude) actions_.claude(claude->session);
    }
    if (unavailable) {
        unavailableRows_.insert(row.id);
        update();
    }
}

void DailyPanelContent::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPointF point = event->position();
    for (const auto provider : {QuotaProvider::codex, QuotaProvider::claude}) {
        if (segmentRect(provider).contains(point)) {
            firstVisibleRow_ = 0;
            model_.selectQuotaProvider(provider);
            return;
        }
    }
    if (QRectF(width() - horizontalPadding - 60, (headerHeight - 26) / 2, 60, 26).contains(point)) {
        if (actions_.settings) actions_.settings(this);
        return;
    }
    if (model_.sleepState() == ManualSleepState::on && point.y() < headerHeight && point.x() < width() / 2 &&
        point.x() > horizontalPadding + 80) {
        if (actions_.sleep) actions_.sleep();
        return;
    }
    if (model_.selectedQuotaProvider() == QuotaProvider::codex && model_.showsResetForecast() &&
        forecastRect().contains(point)) {
        if (actions_.reset) actions_.reset();
        return;
    }
    if (refreshRect().contains(point)) {
        model_.requestQuotaRefresh();
        return;
    }
    const auto rows = NotchTaskRows::rows(model_);
    if (!rows.isEmpty() && clearButtonRect().contains(point)) {
        if (canClearCompleted() && actions_.clear) actions_.clear();
        return;
    }
    if (openTasksRect().contains(point)) {
        if (actions_.openTasks) actions_.openTasks();
        return;
    }
    const int first = std::clamp(firstVisibleRow_, 0, std::max(0, int(rows.size()) - visibleRows));
    for (int i = 0; i < visibleRows && first + i < rows.size(); ++i) {
        if (taskRowRect(i).contains(point)) return pressRow(rows[first + i], point, i);
    }
}

void DailyPanelContent::wheelEvent(QWheelEvent *event) {
    const int count = int(NotchTaskRows::rows(model_).size());
    if (count <= visibleRows) return;
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    firstVisibleRow_ = std::clamp(firstVisibleRow_ + step, 0, count - visibleRows);
    update();
}

void DailyPanelContent::contextMenuEvent(QContextMenuEvent *event) {
    const auto rows = NotchTaskRows::rows(model_);
    const int first = std::clamp(firstVisibleRow_, 0, std::max(0, int(rows.size()) - visibleRows));
    for (int i = 0; i < visibleRows && first + i < rows.size(); ++i) {
        const auto *task = std::get_if<TaskRow>(&rows[first + i].kind);
        if (!task || !taskRowRect(i).contains(event->pos())) continue;
        const TaskStatusSnapshot snapshot = task->task;
        const auto id = normalizedUUID(snapshot.sessionUUID);
        QMenu menu(this);
        QAction *resume = menu.addAction(text_.pick(u"恢复任务", u"Resume task"), this,
                                         [this, id] { actions_.callResume(id.value_or(QString()), false); });
        QAction *copy = menu.addAction(text_.pick(u"复制恢复命令", u"Copy resume command"), this,
                                       [this, id] { actions_.callResume(id.value_or(QString()), true); });
        resume->setEnabled(id.has_value());
        copy->setEnabled(id.has_value());
        menu.addSeparator();
        QAction *archive = menu.addAction(text_.pick(u"归档", u"Archive"), this, [this, snapshot] {
            if (actions_.archive) actions_.archive(snapshot);
        });
        archive->setEnabled(snapshot.status != TaskExecutionStatus::running);
        menu.exec(event->globalPos());
        return;
    }
}
