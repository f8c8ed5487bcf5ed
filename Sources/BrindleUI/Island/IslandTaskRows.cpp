/*
 * Builds the island's flat row list and its counts directly from the model on every call. With
 * Claude selected only Claude sessions appear. Otherwise the list holds tasks, then desktop thread
 * groups flattened depth-first by appendChildren when unfolded, then CLI processes in sorted key
 * order. Each row id is prefixed by its kind. The counts walk the same thread trees, but they
 * ignore folding.
 */
#include "BrindleUI/Island/IslandTaskRows.h"

#include "BrindleCore/Panel/TaskStatusPresentationFormatter.h"
#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QRegularExpression>
#include <algorithm>

namespace IslandTaskRows {
namespace {

// Depth-first, each node before its children.
void allStatuses(const CodexDesktopThreadNode &node, std::vector<CodexDesktopThreadStatus> &into) {
    into.push_back(node.thread.status);
    for (const auto &child : node.children)
        allStatuses(child, into);
}

// Each level of nesting adds one to depth. These rows carry no aggregateStatus, so none of them
// shows a disclosure.
void appendChildren(const std::vector<CodexDesktopThreadNode> &nodes, int depth, QList<Row> &into) {
    for (const auto &node : nodes) {
        into.append({QStringLiteral("desktop:") + node.id(),
                     DesktopRow{node.thread, depth, node.descendantCount(), std::nullopt}});
        appendChildren(node.children, depth + 1, into);
    }
}

} // namespace

QString relativeTime(const StatusPanelModel &model, Date date, const AppText &text) {
    // A time ahead of the clock (a file written on a machine a little ahead) is now as well.
    if (date.secondsSince(model.now()) > 0) date = model.now();
    // Because a future date was clamped above, the formatter sees zero elapsed time for it.
    return TaskStatusPresentationFormatter::relativeTime(
        date, model.now(), text.language, TaskTrackingTexts::justNow(text.language),
        TaskStatusPresentationFormatter::RelativeTimeStyle::shortUnits);
}

QList<Row> rows(const StatusPanelModel &model) {
    QList<Row> result;
    if (model.selectedQuotaProvider() == QuotaProvider::claude) {
        for (const auto &session : model.claudeSessions())
            result.append({QStringLiteral("claude:") + session.id, ClaudeRow{session}});
        return result;
    }
    for (const auto &task : model.tasks())
        result.append({QStringLiteral("task:") + task.id, TaskRow{task}});
    for (const auto &group : model.desktopThreadGroups()) {
        // Folding state is looked up by the group's id.
        const bool unfolded = model.expandedDesktopThreadGroupIDs().contains(group.id());
        // A group without a root yields a missing-parent row. When unfolded, its orphans follow at
        // depth 0.
        if (!group.root) {
            result.append(
                {QStringLiteral("missing:") + group.missingParentID.value_or(QString()), MissingParentRow{group}});
            if (unfolded) appendChildren(group.orphanNodes, 0, result);
        } else {
            result.append({QStringLiteral("desktop:") + group.root->id(),
                           DesktopRow{group.root->thread, 0, group.descendantCount(), aggregateStatus({*group.root})}});
            if (unfolded) appendChildren(group.root->children, 1, result);
        }
    }
    QStringList keys = model.cliProcesses().keys();
    // The keys are sorted so the CLI rows keep a stable order whatever the container's iteration
    // order.
    std::sort(keys.begin(), keys.end());
    const bool single = model.cliProcesses().size() == 1;
    for (const auto &key : keys) {
        const CodexCLIProcess &process = model.cliProcesses()[key];
        // The title is "CLI" when there is only one process, else it carries the pid. A desktop
        // thread whose id equals the key replaces it with its own title.
        QString title = single ? QStringLiteral("CLI") : QStringLiteral("CLI %1").arg(process.pid);
        const auto &threads = model.desktopThreads();
        const auto thread =
            std::find_if(threads.begin(), threads.end(), [&](const auto &candidate) { return candidate.id == key; });
        if (thread != threads.end()) title = thread->title;
        result.append({QStringLiteral("cli:") + key, CLIRow{key, title, process}});
    }
    return result;
}

// The count is the node plus all its descendants. For example, a node with two children, one of
// which has a child, counts 4.
int flattenedCount(const CodexDesktopThreadNode &node) {
    int count = 1;
    for (const auto &child : node.children)
        count += flattenedCount(child);
    return count;
}

qsizetype totalCount(const StatusPanelModel &model) {
    if (model.selectedQuotaProvider() == QuotaProvider::claude) return model.claudeSessions().size();
    // Tasks and CLI processes count one each; a rootless group adds only its orphan subtrees.
    qsizetype count = model.tasks().size() + model.cliProcesses().size();
    for (const auto &group : model.desktopThreadGroups()) {
        if (group.root) {
            count += flattenedCount(*group.root);
        } else {
            for (const auto &node : group.orphanNodes)
                count += flattenedCount(node);
        }
    }
    return count;
}

qsizetype runningCount(const StatusPanelModel &model) {
    if (model.selectedQuotaProvider() == QuotaProvider::claude) {
        // A Claude session counts only while running and only from the desktop.
        return std::count_if(model.claudeSessions().begin(), model.claudeSessions().end(), [](const auto &session) {
            return session.status == ClaudeCodeSession::Status::running && session.isDesktop();
        });
    }
    qsizetype count = TaskStatusPresentationFormatter::runningCount(model.tasks());
    for (const auto &group : model.desktopThreadGroups())
        count += group.runningCount();
    return count;
}

// An empty list, or one with only ended threads, gives ended.
CodexDesktopThreadStatus aggregateStatus(const std::vector<CodexDesktopThreadNode> &nodes) {
    std::vector<CodexDesktopThreadStatus> statuses;
    for (const auto &node : nodes)
        allStatuses(node, statuses);
    const auto has = [&](CodexDesktopThreadStatus status) {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    };
    // Running takes precedence over unknown, and unknown over ended.
    if (has(CodexDesktopThreadStatus::running)) return CodexDesktopThreadStatus::running;
    if (has(CodexDesktopThreadStatus::unknown)) return CodexDesktopThreadStatus::unknown;
    return CodexDesktopThreadStatus::ended;
}

std::optional<QString> normalizedUUID(const std::optional<QString> &value) {
    if (!value) return std::nullopt;
    const QString trimmed = value->trimmed();
    // The pattern is static, so it is compiled once and shared across calls.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // Whitespace-only input trims to empty and is rejected like any non-UUID.
    if (trimmed.isEmpty() || !uuid.match(trimmed).hasMatch()) return std::nullopt;
    return trimmed;
}

bool showsDisclosure(const Row &row) {
    // A missing-parent row folds whenever its group has descendants. A desktop row needs depth 0,
    // children, and an aggregate status, which only rows() sets on a root.
    if (const auto *missing = std::get_if<MissingParentRow>(&row.kind)) return missing->group.descendantCount() > 0;
    if (const auto *desktop = std::get_if<DesktopRow>(&row.kind))
        return desktop->depth == 0 && desktop->childCount > 0 && desktop->aggregateStatus.has_value();
    return false;
}

double listHeight(qsizetype rowCount) {
    // For example, 0 rows give 28 + 6 + 28 = 62, and 10 rows are capped at six: 28 + 6 + 204 =
    // 238.
    if (rowCount <= 0) return headerHeight + rowsTopSpace + emptyLabelHeight;
    return headerHeight + rowsTopSpace + std::min<qsizetype>(rowCount, visibleRows) * rowHeight;
}

} // namespace IslandTaskRows
