/*
 * Drives each refresh pass. The injected check reports through handleTaskResult, while the Claude
 * scan runs on its own serial queue and reports back on this object's thread. Callbacks hold a
 * QPointer, so results arriving after destruction are ignored.
 */
#include "BrindleApp/Tasks/TaskRefresh.h"

#include "BrindleCore/Foundation/MainThread.h"
#include "BrindleCore/Foundation/SerialQueue.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QPointer>

TaskRefresh::TaskRefresh(Collaborators collaborators, QObject *parent)
    : QObject(parent), collaborators_(std::move(collaborators)),
      claudeQueue_(std::make_unique<SerialQueue>(QStringLiteral("Brindle.claudeSessions"))) {}

TaskRefresh::~TaskRefresh() { claudeQueue_.reset(); }

void TaskRefresh::refresh() {
    refreshTaskStatuses();
    refreshClaudeSessions();
}

void TaskRefresh::refreshTaskStatuses() {
    // Without a check function the pass does only the Claude scan.
    if (!collaborators_.check) return;
    const QPointer<TaskRefresh> self(this);
    collaborators_.check([self](const TaskStatusController::Result &result) {
        if (self) self->handleTaskResult(result);
    });
}

TaskStatusController::Completion TaskRefresh::actionCompletion() {
    const QPointer<TaskRefresh> self(this);
    return [self](const TaskStatusController::Result &result) {
        if (self) self->handleActionResult(result);
    };
}

void TaskRefresh::handleTaskResult(const TaskStatusController::Result &result) {
    if (collaborators_.onRunningTasks) collaborators_.onRunningTasks(result.hasRunningTasks);
    copyIntoModel(result);
    // Announced whether or not the lists changed: a task can end without changing them otherwise.
    if (collaborators_.notifyCompletion)
        for (const TaskStatusSnapshot &task : result.completedTasks)
            collaborators_.notifyCompletion(task);
}

void TaskRefresh::handleActionResult(const TaskStatusController::Result &result) { copyIntoModel(result); }

void TaskRefresh::copyIntoModel(const TaskStatusController::Result &result) {
    // The model compares and stays silent when nothing changed, so an idle refresh redraws nothing.
    collaborators_.model->updateTasks(result.tasks, result.desktopThreads, result.desktopThreadGroups,
                                      result.cliProcesses, result.hasCompletedTasks);
}

void TaskRefresh::refreshClaudeSessions() {
    // Any other selected provider skips the scan and leaves the model's Claude sessions as they
    // were.
    if (collaborators_.model->selectedQuotaProvider() != QuotaProvider::claude) return;
    // The flag is cleared only in the hop back, so while a scan runs every further pass skips the
    // scan rather than queueing another.
    if (isScanningClaudeSessions_ || !collaborators_.scanClaudeSessions) return;
    isScanningClaudeSessions_ = true;
    // The clock is read on the main thread, and the scan function is copied so the worker touches
    // no member.
    const Date now = collaborators_.clock->now();
    const auto scan = collaborators_.scanClaudeSessions;
    TaskRefresh *const context = this; // the destructor waits for the scan
    const QPointer<TaskRefresh> self(this);
    claudeQueue_->async([scan, now, context, self] {
        QList<ClaudeCodeSession> sessions = scan(now);
        runOnContextThread(context, [self, sessions = std::move(sessions)] {
            // If the object is gone the flag and model are left alone and the sessions are
            // discarded.
            if (!self) return;
            self->isScanningClaudeSessions_ = false;
            self->collaborators_.model->updateClaudeSessions(sessions);
        });
    });
}
