#pragma once

#include "BrindleApp/Tasks/SessionOwnership.h"
#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/DesktopThreads/CodexDesktopSessionScanner.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadGroup.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/SerialQueue.h"
#include "BrindleCore/Tasks/TaskFolderReader.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"
#include "BrindleCore/Tasks/TaskStatusStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SettingsStore;

// The one way the application keeps the task tracker current. Each request reads the task
// folders, the session owners and the Codex session files on the tracker's own queue, then
// finishes on the main thread (completion detection, hidden threads, parent lookups, groups) and
// hands one Result to its completion. One request runs at a time: a check or a one-task archive
// that comes meanwhile is dropped, while a clear and an archive-all wait in a slot each and run
// afterwards, archive-all first. Main thread only, except the gathering halves.
class TaskStatusController final : public QObject {
    Q_OBJECT
public:
    struct Result {
        // All folders' tasks, merged and cut to 50.
        QList<TaskStatusSnapshot> tasks;
        // This request's scanned threads, owners reconciled, without the resolved parents.
        QList<CodexDesktopThreadSnapshot> desktopThreads;
        QList<CodexDesktopThreadGroup> desktopThreadGroups; // at most 8
        QHash<QString, CodexCLIProcess> cliProcesses;       // by session id
        bool hasRunningTasks = false;
        bool hasCompletedTasks = false;
        // The tasks to announce now, oldest start first.
        QList<TaskStatusSnapshot> completedTasks;

        bool operator==(const Result &) const = default;
    };
    using Completion = std::function<void(const Result &)>;

    struct Collaborators {
        Environment environment;
        SettingsStore *defaults = nullptr;
        const Clock *clock = nullptr;
        // Who holds the sessions open; by default read from the environment's home.
        std::function<SessionOwnership()> sessionOwnership;
        // Whether tmux has a session of that name; by default the real tmux is asked.
        TmuxStatusProvider tmuxStatusProvider;
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        // Spares the listings of unchanged session folders; none: every check walks them all.
        std::shared_ptr<FolderTreeWatch> sessionFolderWatch = nullptr;
    };

    static constexpr int taskLimit = 50;
    static constexpr int groupLimit = 8;

    explicit TaskStatusController(Collaborators collaborators, QObject *parent = nullptr);
    ~TaskStatusController() override;

    void check(Completion completion);
    // Hides every finished desktop thread, then refreshes.
    void clearEndedDesktopThreads(Completion completion);
    // Archives the finished tasks of every folder, then refreshes.
    void archiveCompletedTasks(Completion completion);
    // Archives one task that is not running, in the folder it came from, then refreshes.
    void archiveTask(const TaskStatusSnapshot &task, Completion completion);
    // At quit: every later request is dropped, and nothing in flight delivers. The scan moment
    // kept in memory since the last change is stored.
    void invalidate();

    bool isChecking() const { return isChecking_; }
    bool isInvalidated() const { return invalidated_; }
    bool hasPendingClear() const { return pendingClear_.has_value(); }
    bool hasPendingArchive() const { return pendingArchive_.has_value(); }
    const QList<TaskFolderReader> &readers() const { return readers_; }

    // BRINDLE_TASKS_DIR when it is set and not blank, else <home>/Projects/larkfold/.codex-tasks
    // and <home>/Projects/larkfold/apps/*/.codex-tasks that exist.
    static QStringList taskFolders(const Environment &environment);

private:
    struct Gathered {
        QList<TaskStatusSnapshot> tasks;
        std::vector<CodexDesktopThreadSnapshot> threads;
        QHash<QString, CodexCLIProcess> cli;
    };
    using Work = std::function<void(const QList<TaskFolderReader> &)>;

    void startRefresh(Work before, Completion completion, bool clear);
    static Gathered gather(const QList<TaskFolderReader> &readers, CodexDesktopSessionScanner &scanner,
                           const std::function<SessionOwnership()> &ownership, Date now);
    void finishRefresh(Gathered gathered, const Completion &completion);
    void finishClear(Gathered gathered, const Completion &completion);
    void deliver(const Gathered &gathered, const Completion &completion);
    void setChecking(bool checking);
    // The completion memory, read from the settings once and kept here: it is stored only when
    // the sessions it guards change, and at quit.
    std::optional<TaskNotificationState> notificationState();
    void keepNotificationState(const TaskNotificationState &state);
    void storeScanMoment();
    void restoreActiveThreads(const std::vector<CodexDesktopThreadSnapshot> &threads);
    std::vector<CodexDesktopThreadSnapshot>
    resolvingParentSnapshots(const std::vector<CodexDesktopThreadSnapshot> &threads, Date now);
    // There is no Codex desktop app on Linux, so its threads never count for keep-awake on
    // their own: the launch time is always absent.
    static std::optional<Date> codexDesktopLaunchDate() { return std::nullopt; }

    QList<TaskFolderReader> readers_;
    std::shared_ptr<CodexDesktopSessionScanner> desktopSessionScanner_;
    TaskStatusStore store_;
    const Clock &clock_;
    std::function<SessionOwnership()> sessionOwnership_;
    QTimeZone timeZone_;
    std::optional<Completion> pendingClear_;
    std::optional<Completion> pendingArchive_;
    bool isChecking_ = false;
    bool invalidated_ = false;
    // Outer none: not read yet; inner none: nothing stored.
    std::optional<std::optional<TaskNotificationState>> notificationState_;
    bool scanMomentUnstored_ = false;
    QHash<QString, CodexDesktopThreadSnapshot> parentSnapshotsByID_;
    QSet<QString> missingParentSnapshotIDs_;
    // Last: it goes first, waiting for a running gathering half while the rest still exists.
    std::unique_ptr<SerialQueue> queue_;
};
