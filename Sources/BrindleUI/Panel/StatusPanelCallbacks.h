#pragma once

#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <functional>

class QWidget;

// Every panel action other than the model's own user operations leaves through one of these;
// the application fills them in. An empty one does nothing.
struct StatusPanelCallbacks {
    // Receives the clicked button, so that a menu can open under it.
    std::function<void(QWidget *)> onSettingsMenu;
    std::function<void()> onQuickTools;
    std::function<void()> onNodeScores;
    std::function<void()> onDisplaySleep;
    std::function<void()> onOpenResetAnnouncement;
    // Whether task rows offer to resume a session.
    bool canResumeTaskSessions = false;
    // The task, thread and command-line rows add their opening actions here, with their results.
    std::function<void(const TaskStatusSnapshot &)> onArchiveTask;
    // Both the task list's clear button and the Claude list's eraser; the application tells them
    // apart by the selected provider.
    std::function<void()> onClearCompletedTasks;
    std::function<void()> onClearFinishedThreads;
    std::function<void()> onToggleSleep;
    std::function<void(const ClaudeCodeSession &)> onOpenClaudeSession;
};
