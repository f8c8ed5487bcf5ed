#pragma once

#include "BrindleApp/Tasks/TaskStatusController.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class SerialQueue;
class StatusPanelModel;

// Keeps the panel model's task lists and Claude sessions current: each pass asks the task
// controller for a check and, while Claude is the selected provider, scans the Claude Code
// sessions off the main thread, one scan at a time. A result reaches the model only when it
// differs from what the model holds, and every newly finished task is announced once.
// Main thread only.
class TaskRefresh final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        // Starts one controller check (TaskStatusController::check).
        std::function<void(TaskStatusController::Completion)> check;
        StatusPanelModel *model = nullptr;
        // Announces one finished task.
        std::function<void(const TaskStatusSnapshot &)> notifyCompletion;
        // Told after each check whether tasks run (the display-sleep assertion follows it).
        std::function<void(bool hasRunningTasks)> onRunningTasks;
        // One blocking Claude Code session scan; it runs on a worker thread.
        std::function<QList<ClaudeCodeSession>(Date now)> scanClaudeSessions;
        const Clock *clock = nullptr;
    };

    explicit TaskRefresh(Collaborators collaborators, QObject *parent = nullptr);
    ~TaskRefresh() override;

    // One pass of the 15-s refresh: the task check, then the Claude session scan.
    void refresh();
    void refreshTaskStatuses();
    void refreshClaudeSessions();
    bool isScanningClaudeSessions() const { return isScanningClaudeSessions_; }

    // What a check delivers: keep-awake, the model, then one announcement per finished task.
    void handleTaskResult(const TaskStatusController::Result &result);
    // What the task and thread actions deliver: the model only.
    void handleActionResult(const TaskStatusController::Result &result);
    // A completion for the actions, safe to call after this object is gone.
    TaskStatusController::Completion actionCompletion();

private:
    void copyIntoModel(const TaskStatusController::Result &result);

    Collaborators collaborators_;
    bool isScanningClaudeSessions_ = false;
    // Last: it goes first, waiting for a scan that is still running.
    std::unique_ptr<SerialQueue> claudeQueue_;
};
