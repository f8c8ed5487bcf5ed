#include "BrindleApp/Tasks/TaskTrackingFeature.h"

TaskTrackingFeature::TaskTrackingFeature(TaskStatusController &controller, ClaudeSessionScan scanClaudeSessions,
                                         StatusPanelModel &model, NotificationCenter &center, const AppText &text,
                                         const Clock &clock, QObject *parent)
    : QObject(parent), controller_(controller), notifier_(center, text),
      refresh_(TaskRefresh::Collaborators{
          [this](TaskStatusController::Completion completion) { controller_.check(std::move(completion)); }, &model,
          [this](const TaskStatusSnapshot &task) { notifier_.sendTaskCompletionNotification(task); },
          [this](bool hasRunningTasks) { Q_EMIT runningTasksReported(hasRunningTasks); }, std::move(scanClaudeSessions),
          &clock}) {}

void TaskTrackingFeature::refresh() {
    if (!stopped_) refresh_.refresh();
}

void TaskTrackingFeature::stop() {
    stopped_ = true;
    controller_.invalidate();
}
