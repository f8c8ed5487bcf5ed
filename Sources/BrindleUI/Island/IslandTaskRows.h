#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadGroup.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadStatus.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"
#include "BrindleCore/Text/AppText.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

class StatusPanelModel;

// The island task list's rows and counts, computed afresh from the model on every redraw. The
// island window and the quota card size themselves from the same figures.
namespace IslandTaskRows {

constexpr double headerHeight = 28;
constexpr double rowHeight = 34;
constexpr int visibleRows = 6;
constexpr double rowsTopSpace = 6;
constexpr double emptyLabelHeight = 28;

struct TaskRow {
    TaskStatusSnapshot task;
};
struct DesktopRow {
    CodexDesktopThreadSnapshot thread;
    int depth = 0;
    int childCount = 0;
    // Only on a group's root row.
    std::optional<CodexDesktopThreadStatus> aggregateStatus;
};
struct MissingParentRow {
    CodexDesktopThreadGroup group;
};
struct CLIRow {
    QString sessionID;
    QString title;
    CodexCLIProcess process;
};
struct ClaudeRow {
    ClaudeCodeSession session;
};

struct Row {
    QString id;
    std::variant<TaskRow, DesktopRow, MissingParentRow, CLIRow, ClaudeRow> kind;
};

// Display order: Claude sessions alone with Claude selected; else tasks, thread groups (whole
// subtree when unfolded), then command-line processes by session id.
QList<Row> rows(const StatusPanelModel &model);
// Every thread counts, folded or not; a missing-parent row does not.
qsizetype totalCount(const StatusPanelModel &model);
// Desktop Claude sessions and running tasks and threads; terminals and CLI processes are not counted.
qsizetype runningCount(const StatusPanelModel &model);
// Running if any thread in the subtrees runs, else unknown if any is unknown, else ended.
CodexDesktopThreadStatus aggregateStatus(const std::vector<CodexDesktopThreadNode> &nodes);
int flattenedCount(const CodexDesktopThreadNode &node);
// The trimmed session id when it is a textual UUID, letter case kept.
std::optional<QString> normalizedUUID(const std::optional<QString> &value);
// Only a group's root or missing-parent row folds: the list unfolds by group id, so a toggle on
// any other row would store an id nothing reads.
bool showsDisclosure(const Row &row);
// A row's time against the model's clock, in the short style the narrow rows have room for:
// "Just now" under a minute (and for a time ahead of the clock), then "5 min. ago" / "5分钟前".
QString relativeTime(const StatusPanelModel &model, Date date, const AppText &text);
// Header, gap and at most six rows; the empty-state label without rows.
double listHeight(qsizetype rowCount);

} // namespace IslandTaskRows
