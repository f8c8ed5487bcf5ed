/*
 * Runs the Codex task checks and their write actions in two halves. Each request reads the clock,
 * copies the folder readers, desktop scanner and ownership source, and posts one job to a serial
 * queue. The job optionally writes archives, then gathers tasks, session ownership and desktop
 * threads. The result hops back to the main thread, which updates notification state, hidden
 * threads and parent snapshots and hands a Result to the completion. isChecking_ lets one job run
 * at a time, and after invalidate every request and returning result is ignored.
 */
#include "BrindleApp/Tasks/TaskStatusController.h"

#include "BrindleApp/Tasks/ProcessOutput.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadTree.h"
#include "BrindleCore/Foundation/MainThread.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/KeepAwake/TaskSleepActivity.h"
#include "BrindleCore/Tasks/TaskArchive.h"
#include "BrindleCore/Tasks/TaskCompletionDetector.h"
#include "BrindleCore/Tasks/TaskStatusSnapshotMerger.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace {
bool isFolder(const QString &path) { return QFileInfo(path).isDir(); }

// One snapshot list per folder, merged by TaskStatusSnapshotMerger under taskLimit.
QList<TaskStatusSnapshot> readTasks(const QList<TaskFolderReader> &readers, Date now) {
    QList<QList<TaskStatusSnapshot>> lists;
    for (const TaskFolderReader &reader : readers)
        lists.append(reader.snapshots(now));
    return TaskStatusSnapshotMerger::merge(lists, TaskStatusController::taskLimit);
}

template <typename T> QList<T> toList(const std::vector<T> &values) { return QList<T>(values.begin(), values.end()); }
} // namespace

TaskStatusController::TaskStatusController(Collaborators collaborators, QObject *parent)
    : QObject(parent), store_(*collaborators.defaults), clock_(*collaborators.clock),
      sessionOwnership_(std::move(collaborators.sessionOwnership)), timeZone_(collaborators.timeZone),
      queue_(std::make_unique<SerialQueue>(QStringLiteral("Brindle.taskStatus"))) {
    const Environment &environment = collaborators.environment;
    const QString sessionsDirectory = CodexDesktopSessionScanner::defaultSessionsDirectory(environment);
    // One reader per task folder; each is also given the folder's parent, so
    // .../apps/web/.codex-tasks comes with .../apps/web.
    for (const QString &folder : taskFolders(environment))
        readers_.append(TaskFolderReader(folder, QFileInfo(folder).dir().path(), sessionsDirectory, timeZone_,
                                         collaborators.tmuxStatusProvider, collaborators.sessionFolderWatch));
    desktopSessionScanner_ = std::make_shared<CodexDesktopSessionScanner>(
        sessionsDirectory, timeZone_, DesktopSessionFileReader::system(), collaborators.sessionFolderWatch);
    // Without an injected ownership source the default lock folder is read, and every copy of the
    // function shares one reader.
    if (!sessionOwnership_) {
        const auto reader =
            std::make_shared<const SessionOwnershipReader>(SessionOwnershipReader::defaultLockFolder(environment));
        sessionOwnership_ = [reader] { return reader->read(); };
    }
}

TaskStatusController::~TaskStatusController() {
    // A gathering half still running finishes its reads first; its hop back is then dropped.
    queue_.reset();
}

QStringList TaskStatusController::taskFolders(const Environment &environment) {
    // A non-blank BRINDLE_TASKS_DIR replaces the search entirely. Surrounding spaces are trimmed
    // and the path is made absolute and cleaned, so " t/../tasks " becomes <current folder>/tasks;
    // whether it exists is not checked here.
    if (const auto chosen = environment.value(QStringLiteral("BRINDLE_TASKS_DIR"))) {
        const QString trimmed = chosen->trimmed();
        if (!trimmed.isEmpty()) return {QDir::cleanPath(QFileInfo(trimmed).absoluteFilePath())};
    }
    const QString root = environment.home() + QStringLiteral("/Projects/larkfold");
    QStringList folders;
    const QString rootTasks = root + QStringLiteral("/.codex-tasks");
    if (isFolder(rootTasks)) folders.append(rootTasks);
    const QDir apps(root + QStringLiteral("/apps"));
    for (const QFileInfo &entry : apps.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
        const QString tasks = entry.filePath() + QStringLiteral("/.codex-tasks");
        if (isFolder(tasks)) folders.append(tasks);
    }
    return folders;
}

// Requests.

void TaskStatusController::check(Completion completion) {
    // A check asked for while a job is running is dropped, not queued, and its completion is never
    // called.
    if (invalidated_ || isChecking_) return;
    startRefresh({}, std::move(completion), false);
}

void TaskStatusController::clearEndedDesktopThreads(Completion completion) {
    if (invalidated_) return;
    // Only one clear waits: a second one asked for meanwhile replaces the first, whose completion
    // is never called.
    if (isChecking_) {
        pendingClear_ = std::move(completion);
        return;
    }
    startRefresh({}, std::move(completion), true);
}

void TaskStatusController::archiveCompletedTasks(Completion completion) {
    if (invalidated_) return;
    if (isChecking_) {
        pendingArchive_ = std::move(completion);
        return;
    }
    // Archiving reads tasks at this moment and writes to each folder before the gathering reads it
    // again.
    const Date now = clock_.now();
    startRefresh(
        [now](const QList<TaskFolderReader> &readers) {
            for (const TaskFolderReader &reader : readers)
                TaskArchive::archiveCompletedRecords(reader.tasksDirectory(), reader.snapshots(now), reader.timeZone());
        },
        std::move(completion), false);
}

void TaskStatusController::archiveTask(const TaskStatusSnapshot &task, Completion completion) {
    // A running task is never archived, and unlike archive-all this request is not kept while a
    // job is busy.
    if (invalidated_ || isChecking_ || task.status == TaskExecutionStatus::running) return;
    const Date now = clock_.now();
    startRefresh(
        [task, now](const QList<TaskFolderReader> &readers) {
            for (const TaskFolderReader &reader : readers) {
                // A stamp names a task only within its folder: another folder's task with the same
                // stamp is a different task and keeps its files.
                if (!task.tasksDirectory.isEmpty() && reader.tasksDirectory() != task.tasksDirectory) continue;
                // A task with no folder recorded is offered to every reader.
                TaskArchive::archiveTask(task, reader.snapshots(now), reader.tasksDirectory(), reader.timeZone());
            }
        },
        std::move(completion), false);
}

void TaskStatusController::invalidate() {
    // The lagging scan moment is written once, on the first call; after that every request and
    // every returning half is ignored.
    if (!invalidated_) storeScanMoment();
    invalidated_ = true;
    pendingClear_.reset();
    pendingArchive_.reset();
}

// The two halves.

void TaskStatusController::startRefresh(Work before, Completion completion, bool clear) {
    // The flag is set before posting, so a request arriving while the job runs sees it.
    setChecking(true);
    // Copies handed to the worker, which never reads this object's members.
    const QList<TaskFolderReader> readers = readers_;
    const std::shared_ptr<CodexDesktopSessionScanner> scanner = desktopSessionScanner_;
    const std::function<SessionOwnership()> ownership = sessionOwnership_;
    // The destructor waits for this job, so the controller outlives the hop it posts.
    TaskStatusController *const context = this;
    const QPointer<TaskStatusController> self(this);
    // The clock is read here, on the main thread: the gathering half works with that moment.
    const Date now = clock_.now();
    queue_->async([=, before = std::move(before), completion = std::move(completion)]() mutable {
        // The write work runs before gathering, so the result already reflects the archived files.
        if (before) before(readers);
        Gathered gathered = gather(readers, *scanner, ownership, now);
        runOnContextThread(context, [self, clear, gathered = std::move(gathered), completion]() mutable {
            if (!self) return;
            // A clear takes the half that first hides clearable threads; checks and archives take
            // the plain half.
            if (clear)
                self->finishClear(std::move(gathered), completion);
            else
                self->finishRefresh(std::move(gathered), completion);
        });
    });
}

TaskStatusController::Gathered TaskStatusController::gather(const QList<TaskFolderReader> &readers,
                                                            CodexDesktopSessionScanner &scanner,
                                                            const std::function<SessionOwnership()> &ownership,
                                                            Date now) {
    Gathered gathered;
    // The clear needs the tasks as much as a check does; reading them here keeps the main
    // thread free of folder reads and tmux questions.
    gathered.tasks = readTasks(readers, now);
    // The ownership source runs once per job, and each candidate thread is then reconciled with
    // whether some process holds its lock.
    const SessionOwnership owners = ownership();
    gathered.cli = owners.cli;
    for (const CodexDesktopThreadSnapshot &candidate :
         scanner.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast))
        gathered.threads.push_back(candidate.reconcilingOwner(owners.owned.contains(candidate.id)));
    return gathered;
}

void TaskStatusController::finishRefresh(Gathered gathered, const Completion &completion) {
    // After invalidate the result is dropped and isChecking_ stays set.
    if (invalidated_) return;
    setChecking(false);
    deliver(gathered, completion);
}

void TaskStatusController::finishClear(Gathered gathered, const Completion &completion) {
    if (invalidated_) return;
    // Running threads are unhidden first so a clear never hides one; the clearable ids are then
    // added to the hidden set already stored.
    restoreActiveThreads(gathered.threads);
    const auto resolved = resolvingParentSnapshots(gathered.threads, clock_.now());
    const QStringList clearable =
        CodexDesktopThreadTree::clearableThreadIDs(resolved, store_.hiddenDesktopThreadIDs.value());
    QSet<QString> hidden = store_.hiddenDesktopThreadIDs.value();
    for (const QString &id : clearable)
        hidden.insert(id);
    store_.hiddenDesktopThreadIDs.set(hidden);
    setChecking(false);
    deliver(gathered, completion);
}

void TaskStatusController::deliver(const Gathered &gathered, const Completion &completion) {
    const Date now = clock_.now();
    // Completion detection compares the tasks with the stored notification state, and the new
    // state is kept before the Result is built.
    const TaskCompletionDetection detection =
        TaskCompletionDetector::evaluate(gathered.tasks, notificationState(), now);
    keepNotificationState(detection.state);
    restoreActiveThreads(gathered.threads);
    const auto resolved = resolvingParentSnapshots(gathered.threads, now);

    Result result;
    result.tasks = gathered.tasks;
    result.desktopThreads = toList(gathered.threads);
    result.desktopThreadGroups = toList(
        CodexDesktopThreadTree::groups(resolved, now, timeZone_, store_.hiddenDesktopThreadIDs.value(), groupLimit));
    result.cliProcesses = gathered.cli;
    // A thread that a command-line process writes is that process's work, not the desktop app's.
    std::vector<CodexDesktopThreadSnapshot> counted;
    // For example, a thread whose id is also a key of cli is left out of the keep-awake count.
    for (const CodexDesktopThreadSnapshot &thread : gathered.threads)
        if (!gathered.cli.contains(thread.id)) counted.push_back(thread);
    result.hasRunningTasks = TaskSleepActivity::hasRunningTasks(gathered.tasks, counted, codexDesktopLaunchDate());
    // True when any task has a clearable status, whether or not it was announced.
    result.hasCompletedTasks = std::any_of(gathered.tasks.cbegin(), gathered.tasks.cend(), [](const auto &task) {
        return TaskExecutionStatuses::isClearable(task.status);
    });
    result.completedTasks = detection.completedTasks;
    if (completion) completion(result);
}

std::optional<TaskNotificationState> TaskStatusController::notificationState() {
    // Read from the store once, on first use; later calls return the cached value, which may hold
    // no state.
    if (!notificationState_) notificationState_ = store_.notificationState.value();
    return *notificationState_;
}

void TaskStatusController::keepNotificationState(const TaskNotificationState &state) {
    const std::optional<TaskNotificationState> before = notificationState();
    notificationState_ = state;
    // The scan moment alone changes on every pass. A stored moment that lags behind decides
    // nothing differently: a task that started since was either seen running or announced, and
    // either changes a set, which stores the whole state with it.
    if (before && before->notifiedSessionUUIDs == state.notifiedSessionUUIDs &&
        before->unfinishedSessionUUIDs == state.unfinishedSessionUUIDs) {
        // Only the scan moment moved, so nothing is written and the flag remembers it. For
        // example, two passes with the same sets but a newer lastScannedAt leave the flag true
        // until a set changes or invalidate calls storeScanMoment.
        scanMomentUnstored_ = before->lastScannedAt != state.lastScannedAt || scanMomentUnstored_;
        return;
    }
    store_.notificationState.keep(state);
    scanMomentUnstored_ = false;
}

void TaskStatusController::storeScanMoment() {
    // Writes only when a moment is pending and some state was loaded or kept.
    if (!scanMomentUnstored_ || !notificationState_ || !*notificationState_) return;
    store_.notificationState.keep(**notificationState_);
    scanMomentUnstored_ = false;
}

void TaskStatusController::setChecking(bool checking) {
    isChecking_ = checking;
    if (checking) return;
    // One waiting request per write, archive-all first; it starts on a later turn of the loop.
    const QPointer<TaskStatusController> self(this);
    // Posted rather than called, so the request starts after the current completion returns. It
    // goes through the public entry again and is pended anew if a job has started since. A waiting
    // clear stays pending until the archive's own job ends.
    if (pendingArchive_) {
        Completion completion = std::move(*pendingArchive_);
        pendingArchive_.reset();
        QMetaObject::invokeMethod(
            this,
            [self, completion = std::move(completion)]() mutable {
                if (self) self->archiveCompletedTasks(std::move(completion));
            },
            Qt::QueuedConnection);
    } else if (pendingClear_) {
        Completion completion = std::move(*pendingClear_);
        pendingClear_.reset();
        QMetaObject::invokeMethod(
            this,
            [self, completion = std::move(completion)]() mutable {
                if (self) self->clearEndedDesktopThreads(std::move(completion));
            },
            Qt::QueuedConnection);
    }
}

// A running thread loses its hidden mark, and the store is written only when some id was actually
// removed.
void TaskStatusController::restoreActiveThreads(const std::vector<CodexDesktopThreadSnapshot> &threads) {
    QSet<QString> hidden = store_.hiddenDesktopThreadIDs.value();
    bool changed = false;
    for (const CodexDesktopThreadSnapshot &thread : threads)
        if (thread.isRunning() && hidden.remove(thread.id)) changed = true;
    if (changed) store_.hiddenDesktopThreadIDs.keep(hidden);
}

std::vector<CodexDesktopThreadSnapshot>
TaskStatusController::resolvingParentSnapshots(const std::vector<CodexDesktopThreadSnapshot> &threads, Date now) {
    // Adds the missing ancestors of each deduplicated thread. For example, take thread C with
    // parent B, whose parent is A, where neither B nor A is in the list: B is looked up and
    // appended, then A is, and the walk stops at an id already known.
    std::vector<CodexDesktopThreadSnapshot> result = CodexDesktopSessionScanner::deduplicatedSnapshots(threads);
    QSet<QString> known;
    QList<QString> stack;
    for (const CodexDesktopThreadSnapshot &thread : result)
        known.insert(thread.id);
    for (const CodexDesktopThreadSnapshot &thread : result)
        if (thread.parentThreadID) stack.append(*thread.parentThreadID);
    while (!stack.isEmpty()) {
        const QString parent = stack.takeLast();
        // known also stops a cycle of parent ids from looping.
        if (known.contains(parent)) continue;
        known.insert(parent);
        // Ids that once failed to resolve are remembered across passes and not looked up again.
        // Found snapshots are cached the same way, so each parent id is looked up at most once per
        // controller.
        if (missingParentSnapshotIDs_.contains(parent)) continue;
        std::optional<CodexDesktopThreadSnapshot> record;
        if (const auto cached = parentSnapshotsByID_.constFind(parent); cached != parentSnapshotsByID_.cend())
            record = *cached;
        else
            record = desktopSessionScanner_->snapshotForID(parent, now);
        if (!record) {
            missingParentSnapshotIDs_.insert(parent);
            continue;
        }
        parentSnapshotsByID_.insert(parent, *record);
        result.push_back(*record);
        if (record->parentThreadID) stack.append(*record->parentThreadID);
    }
    return result;
}
