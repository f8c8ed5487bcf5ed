/*
 * Fills a status-panel model with made-up data for a named preview state. apply is the entry
 * point: it normalizes the state, picks a fixed instant (the real time only for "claude-real"),
 * and writes the codex quota, the tasks, an optional thread tree and a reset calendar decoded from
 * a built-in feed. For states starting with "claude" it then lays the claude quota and sessions
 * over that data, and it ends by setting the dual-island flags and the model's clock. Later writes
 * override earlier ones, so the order of the calls in apply matters.
 */
#include "BrindleApp/Preview/PreviewFixtures.h"

#include "BrindleCore/DesktopThreads/CodexDesktopThreadTree.h"
#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/ResetCalendar/CodexResetFeed.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrl>
#include <array>

namespace PreviewFixtures {

namespace {

// Any state that is neither listed here nor starts with "claude" is turned into "tasks" by
// normalizedState.
const QStringList knownStates = {QStringLiteral("tasks"), QStringLiteral("missing"), QStringLiteral("empty"),
                                 QStringLiteral("dual"),  QStringLiteral("many"),    QStringLiteral("all-completed"),
                                 QStringLiteral("tree")};

// A prefix match is enough, so an unlisted "claude-xyz" also counts and falls into applyClaude's
// default reading.
bool isClaude(const QString &state) { return state.startsWith(QLatin1String("claude")); }

// One name per task index; tasks() reads them with at(), so its count must stay at or below ten.
// The counts apply passes are 0, 6 and 10.
constexpr std::array<const char16_t *, 10> taskNames = {
    u"整理项目文档", u"修复同步异常", u"检查更新链路", u"优化快捷键规则", u"校验图标资源",
    u"整理发布说明", u"检查网络状态", u"更新测试资料", u"整理开发笔记",   u"检查运行结果",
};

// Codex quota: 36% left of a 604800-second (seven-day) window that resets 432000 s (five days)
// after t. Only "empty" gets the "Pro 5X" badge. Only "dual" adds a second window at 18% of 18000
// s (five hours) that resets 7200 s (two hours) after t.
QuotaSnapshot codexReading(const QString &state, Date t) {
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = 36;
    snapshot.observedAt = t;
    snapshot.resetsAt = t.addingSeconds(432000);
    snapshot.windowDuration = 604800;
    snapshot.planName = QStringLiteral("Pro");
    snapshot.planBadgeName = state == QLatin1String("empty") ? QStringLiteral("Pro 5X") : QStringLiteral("Pro 20X");
    if (state == QLatin1String("dual")) snapshot.secondaryWindow = QuotaWindow{18, t.addingSeconds(7200), 18000};
    return snapshot;
}

// The index decides the status. With a count of 6, tasks 0–2 are running and tasks 3–5 are done
// with exit code 0 and end time t. allCompleted marks every task done, but only indexes from 3 up
// get an exit code and an end time.
QList<TaskStatusSnapshot> tasks(int count, bool allCompleted, Date t) {
    QList<TaskStatusSnapshot> result;
    for (int i = 0; i < count; ++i) {
        TaskStatusSnapshot task;
        task.id = QStringLiteral("preview-") + QString::number(i);
        // Every task starts 300 s (five minutes) before t.
        task.startedAt = t.addingSeconds(-300);
        task.taskName = QString::fromUtf16(taskNames.at(std::size_t(i)));
        task.status = allCompleted || i >= 3 ? TaskExecutionStatus::done : TaskExecutionStatus::running;
        if (i >= 3) {
            task.exitCode = 0;
            task.endedAt = t;
        }
        result << task;
    }
    return result;
}

// Three threads: the second names the first as its parent, so grouping yields one parent with a
// running subagent child, plus a lone thread of unknown status.
std::vector<CodexDesktopThreadSnapshot> treeThreads(Date t) {
    const auto thread = [t](const char *id, std::optional<QString> parent, const QString &title,
                            CodexDesktopThreadSource source, CodexDesktopThreadStatus status) {
        CodexDesktopThreadSnapshot snapshot;
        snapshot.id = QString::fromLatin1(id);
        snapshot.parentThreadID = std::move(parent);
        snapshot.title = title;
        snapshot.source = source;
        snapshot.startedAt = t;
        snapshot.lastActiveAt = t;
        snapshot.status = status;
        return snapshot;
    };
    const QString parent = QStringLiteral("00000000-0000-0000-0000-000000000001");
    return {
        thread("00000000-0000-0000-0000-000000000001", std::nullopt, QStringLiteral("主任务 · 点左侧展开"),
               CodexDesktopThreadSource::user, CodexDesktopThreadStatus::unknown),
        thread("00000000-0000-0000-0000-000000000002", parent, QStringLiteral("子任务 · 运行中"),
               CodexDesktopThreadSource::subagent, CodexDesktopThreadStatus::running),
        thread("00000000-0000-0000-0000-000000000003", std::nullopt, QStringLiteral("任务状态未知"),
               CodexDesktopThreadSource::user, CodexDesktopThreadStatus::unknown),
    };
}

// Builds a one-event feed in the shape that CodexResetFeed::decode reads. Its link is the calendar
// URL with the path set to "/codex-reset" and the query dropped. The exact schedule starts and
// ends at the same instant.
QByteArray resetCalendarJson() {
    QUrl page = CodexResetFeed::calendarURL();
    page.setPath(QStringLiteral("/codex-reset"));
    page.setQuery(QString());
    const QJsonObject schedule{{QStringLiteral("precision"), QStringLiteral("exact")},
                               {QStringLiteral("from"), QStringLiteral("2026-09-22T18:00:00Z")},
                               {QStringLiteral("through"), QStringLiteral("2026-09-22T18:00:00Z")},
                               {QStringLiteral("label"), QStringLiteral("9/23 02:00")}};
    const QJsonObject event{{QStringLiteral("id"), QStringLiteral("preview-reset")},
                            {QStringLiteral("type"), QStringLiteral("direct_reset")},
                            {QStringLiteral("label"), QStringLiteral("全员重置")},
                            {QStringLiteral("status"), QStringLiteral("announced")},
                            {QStringLiteral("title"), QStringLiteral("额度重置预告")},
                            {QStringLiteral("scope"), QStringLiteral("示例数据")},
                            {QStringLiteral("createdAt"), QStringLiteral("2026-09-22T12:00:00Z")},
                            {QStringLiteral("updatedAt"), QStringLiteral("2026-09-22T12:00:00Z")},
                            {QStringLiteral("schedule"), schedule},
                            {QStringLiteral("posts"), QJsonArray()},
                            {QStringLiteral("url"), page.toString()}};
    const QJsonObject feed{{QStringLiteral("schemaVersion"), 1},
                           {QStringLiteral("timezone"), QStringLiteral("Asia/Shanghai")},
                           {QStringLiteral("checkedAt"), QStringLiteral("2026-09-22T13:00:00Z")},
                           {QStringLiteral("historyFrom"), QStringLiteral("2026-01-01T00:00:00Z")},
                           {QStringLiteral("count"), 1},
                           {QStringLiteral("events"), QJsonArray{event}}};
    // In apply this is decoded straight back; if decoding fails, the forecast stays off.
    return QJsonDocument(feed).toJson(QJsonDocument::Compact);
}

// The session id is reused as the desktop origin's id, and every desktop session gets the same
// third field.
ClaudeCodeSession desktopSession(const char *id, const QString &title, Date lastActive,
                                 ClaudeCodeSession::Status status) {
    const QString sessionID = QString::fromLatin1(id);
    return {sessionID,  title,  QStringLiteral("larkfold"),
            lastActive, status, ClaudeCodeSession::DesktopOrigin{sessionID}};
}

// Five sessions in a fixed order: one running at t, one waiting since 480 s earlier, the terminal
// session, and two completed ones last active 7200 s (2 h) and 93600 s (26 h) before t.
QList<ClaudeCodeSession> claudeSessions(Date t) {
    using Status = ClaudeCodeSession::Status;
    // The terminal session's id "terminal:4242" carries the same 4242 as this process.
    const CodexCLIProcess process{4242, QStringLiteral("ttys003")};
    const ClaudeCodeSession terminal{QStringLiteral("terminal:4242"),
                                     QStringLiteral("orvana"),
                                     QStringLiteral("orvana"),
                                     t,
                                     Status::running,
                                     ClaudeCodeSession::TerminalOrigin{process}};
    return {
        desktopSession("local_preview-1", QStringLiteral("Claude 额度改走官方 CLI 并实施双圈"), t, Status::running),
        desktopSession("local_preview-2", QStringLiteral("Varnel首页任务区改版"), t.addingSeconds(-480),
                       Status::waiting),
        terminal,
        desktopSession("local_preview-3", QStringLiteral("整理 1.4.6 发布说明"), t.addingSeconds(-7200),
                       Status::completed),
        desktopSession("local_preview-4", QStringLiteral("检查自动更新链路"), t.addingSeconds(-93600),
                       Status::completed),
    };
}

void applyClaude(StatusPanelModel &model, const QString &state, Date t) {
    // The real-reading state gets no quota and no sessions, only a loading status with the claude
    // provider selected.
    if (state == QLatin1String("claude-real")) {
        model.updateClaude(std::nullopt, QStringLiteral("正在读取额度…"), QString(), false);
        model.selectQuotaProvider(QuotaProvider::claude);
        return;
    }
    // Desktop-sourced states get no reset time for either window and no plan names, and they
    // receive a detail line built from their status.
    const bool fromDesktop = state == QLatin1String("claude-desktop") || state == QLatin1String("claude-stale");
    QuotaSnapshot reading;
    // Primary window of 18000 s (five hours). The secondary window is 3% of 604800 s and resets
    // 383280 s (4 d 10 h 28 min) after t, except for desktop-sourced states.
    reading.windowDuration = 18000;
    reading.secondaryWindow =
        QuotaWindow{3, fromDesktop ? std::nullopt : std::optional(t.addingSeconds(383280)), 604800};
    QString status;
    bool stale = false;
    if (state == QLatin1String("claude-full")) {
        reading.remainingPercent = 100;
        reading.observedAt = t;
    } else if (state == QLatin1String("claude-desktop")) {
        reading.remainingPercent = 90;
        reading.observedAt = t.addingSeconds(-540);
        status = QStringLiteral("数据来自 Claude 桌面记录");
    } else if (state == QLatin1String("claude-stale")) {
        reading.remainingPercent = 90;
        reading.observedAt = t.addingSeconds(-10800);
        status = QStringLiteral("数据来自 Claude 桌面记录（较旧）");
        stale = true;
    } else {
        reading.remainingPercent = 85;
        reading.observedAt = t;
        reading.resetsAt = t.addingSeconds(16680);
    }
    if (!fromDesktop) {
        reading.planName = QStringLiteral("Pro");
        reading.planBadgeName = QStringLiteral("Pro");
    }
    const QString detail =
        fromDesktop
            ? status +
                  QStringLiteral("，尚未获取重置时间。 未找到可用的 Claude Code，请安装 Claude Code 或 Claude 桌面版。")
            : QString();
    model.updateClaude(reading, status, detail, stale);
    // Overrides the codex provider selection that apply made earlier.
    model.selectQuotaProvider(QuotaProvider::claude);
    model.updateClaudeSessions(claudeSessions(t));
}

} // namespace

// For example, "dual" and "claude-full" pass through unchanged, while "foo" becomes "tasks".
QString normalizedState(const QString &state) {
    if (knownStates.contains(state) || isClaude(state)) return state;
    return QStringLiteral("tasks");
}

Date fixtureTime(const QString &state) {
    // The same state always gets the same instant: claude states share one, and all other states
    // share another. The dereference relies on both literals parsing.
    return *Iso8601::parse(isClaude(state) ? u"2026-09-25T09:31:00Z" : u"2026-09-22T13:01:00Z");
}

void apply(StatusPanelModel &model, const QString &requested, const QStringList &arguments, Date realNow) {
    const QString state = normalizedState(requested);
    // Only "claude-real" uses the caller's real time.
    const Date t = state == QLatin1String("claude-real") ? realNow : fixtureTime(state);
    const bool missing = state == QLatin1String("missing");
    const bool empty = state == QLatin1String("empty");

    // These codex writes happen for every state; claude states later replace the selected
    // provider.
    model.setDisplayMode(PanelDisplayMode::island);
    model.selectQuotaProvider(QuotaProvider::codex);
    model.updateCodexStatus(QString(), QString());
    model.updateInputTools(true, true, 3, true);
    model.updateCodexSnapshot(missing ? std::nullopt : std::optional(codexReading(state, t)));

    // "missing" and "empty" get no tasks, "many" uses all ten names, and the rest get six.
    const int taskCount = missing || empty ? 0 : state == QLatin1String("many") ? 10 : 6;
    model.updateTasks(tasks(taskCount, state == QLatin1String("all-completed"), t), {}, {}, {}, !(missing || empty));

    // The tree state replaces the tasks just written with an empty task list plus the threads,
    // their groups and one CLI process.
    if (state == QLatin1String("tree")) {
        const std::vector<CodexDesktopThreadSnapshot> threads = treeThreads(t);
        const std::vector<CodexDesktopThreadGroup> groups =
            CodexDesktopThreadTree::groups(threads, t, QTimeZone::systemTimeZone(), {}, 8);
        const QHash<QString, CodexCLIProcess> processes{
            {QStringLiteral("preview-cli"), CodexCLIProcess{123, QStringLiteral("ttys000")}}};
        model.updateTasks({}, QList<CodexDesktopThreadSnapshot>(threads.begin(), threads.end()),
                          QList<CodexDesktopThreadGroup>(groups.begin(), groups.end()), processes, false);
    }

    // Stored in the preview's settings, so every state says it, not only those that show it.
    bool forecast = false;
    // "missing" and "empty" skip the calendar; every other state gets it when the built-in feed
    // decodes.
    if (!missing && !empty) {
        const auto feed = CodexResetFeed::decode(resetCalendarJson());
        if (feed) {
            model.updateResetCalendar(CodexResetCache::make(feed.value(), std::nullopt, t, std::nullopt), false);
            forecast = true;
        }
    }
    model.setShowsResetForecast(forecast);

    // Runs after the codex data, so its provider selection wins.
    if (isClaude(state)) applyClaude(model, state, t);

    // Both flags count only as exact entries anywhere in the arguments.
    model.setIslandDual(arguments.contains(QStringLiteral("--dual")));
    model.setIslandDualLeft(arguments.contains(QStringLiteral("--claude-left")) ? QuotaProvider::claude
                                                                                : QuotaProvider::codex);
    // The model's clock is set last, to the same t that every fixture time above is based on.
    model.updateNow(t);
}

} // namespace PreviewFixtures
