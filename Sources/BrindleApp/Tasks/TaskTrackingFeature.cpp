#include "BrindleApp/Tasks/TaskTrackingFeature.h"

#include "BrindleApp/Tasks/ClaudeSessionScanner.h"

TaskTrackingFeature::TaskTrackingFeature(const Environment &environment, SettingsStore &defaults,
                                         StatusPanelModel &model, NotificationCenter &center, const AppText &text,
                                         const Clock &clock, std::shared_ptr<FolderTreeWatch> sessionFolderWatch,
                                         QObject *parent)
    : QObject(parent),
      controller_(TaskStatusController::Collaborators{
          environment, &defaults, &clock, {}, {}, QTimeZone::systemTimeZone(), std::move(sessionFolderWatch)}),
      notifier_(center, text),
      refresh_(TaskRefresh::Collaborators{
          [this](TaskStatusController::Completion completion) { controller_.check(std::move(completion)); }, &model,
          [this](const TaskStatusSnapshot &task) { notifier_.sendTaskCompletionNotification(task); },
          [this](bool hasRunningTasks) { Q_EMIT runningTasksReported(hasRunningTasks); },
          // Stateless and blocking: the refresh runs it on its worker thread.
          [scanner = std::make_shared<const ClaudeSessionScanner>(environment)](Date now) {
              return scanner->scan(now);
          },
          &clock}) {}

void TaskTrackingFeature::refresh() {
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
