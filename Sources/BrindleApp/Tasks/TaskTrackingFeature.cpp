/*
 * Builds the task tracking feature from its collaborators and forwards each request to the
 * folders' controller. The constructor gives the controller the environment, settings, clock and
 * folder watch, and gives the refresh a check callback, the panel model, a completion announcer,
 * the running-tasks signal and a Claude session scanner. Each action hands the controller the
 * refresh's action completion, so the lists on show follow the result. Once stop has run, every
 * entry point does nothing and the controller is invalidated.
 */
#include "BrindleApp/Tasks/TaskTrackingFeature.h"

#include "BrindleApp/Tasks/ClaudeSessionScanner.h"

// The controller keeps the addresses of the caller's settings and clock, so these must outlive the
// feature, as the header's Collaborators requires.
TaskTrackingFeature::TaskTrackingFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), controller_(TaskStatusController::Collaborators{collaborators.environment,
                                                                       &collaborators.defaults,
                                                                       &collaborators.clock,
                                                                       {},
                                                                       {},
                                                                       QTimeZone::systemTimeZone(),
                                                                       std::move(collaborators.sessionFolderWatch)}),
      notifier_(collaborators.center, collaborators.text),
      refresh_(TaskRefresh::Collaborators{
          [this](TaskStatusController::Completion completion) { controller_.check(std::move(completion)); },
          &collaborators.model,
          [this](const TaskStatusSnapshot &task) { notifier_.sendTaskCompletionNotification(task); },
          [this](bool hasRunningTasks) { Q_EMIT runningTasksReported(hasRunningTasks); },
          // Stateless and blocking: the refresh runs it on its worker thread.
          [scanner = std::make_shared<const ClaudeSessionScanner>(collaborators.environment)](Date now) {
              return scanner->scan(now);
          },
          &collaborators.clock}) {}

void TaskTrackingFeature::refresh() {
    // After stop, requests end here and never reach the invalidated controller.
    if (!stopped_) refresh_.refresh();
}

void TaskTrackingFeature::archiveCompletedTasks() {
    if (!stopped_) controller_.archiveCompletedTasks(refresh_.actionCompletion());
}

void TaskTrackingFeature::clearEndedDesktopThreads() {
    if (!stopped_) controller_.clearEndedDesktopThreads(refresh_.actionCompletion());
}

void TaskTrackingFeature::archiveTask(const TaskStatusSnapshot &task) {
    if (!stopped_) controller_.archiveTask(task, refresh_.actionCompletion());
}

void TaskTrackingFeature::stop() {
    stopped_ = true;
    controller_.invalidate();
}
