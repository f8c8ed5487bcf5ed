#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/Panel/PanelActionResults.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <QUrl>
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
    // Continues a task's Codex session by its id; `copyOnly` asks for the command on the clipboard
    // instead of a terminal.
    std::function<TaskResumeActionResult(const QString &sessionID, bool copyOnly)> onResumeSession;
    std::function<CodexThreadOpenActionResult(const CodexDesktopThreadSnapshot &)> onOpenCodexThread;
    std::function<CodexCLIProcessOpenActionResult(const QString &sessionID, const CodexCLIProcess &)> onOpenCLIProcess;
    // Every web link of the panel leaves through here, so that the application can check it.
    std::function<void(const QUrl &)> onOpenLink;
    std::function<void(const TaskStatusSnapshot &)> onArchiveTask;
    // Both the task list's clear button and the Claude list's eraser; the application tells them
    // apart by the selected provider.
    std::function<void()> onClearCompletedTasks;
    std::function<void()> onClearFinishedThreads;
    std::function<void()> onToggleSleep;
    std::function<void(const ClaudeCodeSession &)> onOpenClaudeSession;
};
