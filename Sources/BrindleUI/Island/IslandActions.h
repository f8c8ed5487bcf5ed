#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/Panel/PanelActionResults.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"
#include "BrindleUI/Display/PanelDisplayMode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// The island's way out to the rest of the application. The application fills it once; the views
// only call it. An empty callback does nothing; one with a result then answers `unavailable`.
struct IslandActions {
    std::function<void(QWidget *)> settings;
    std::function<void()> quickTools;
    std::function<void()> openTasks;
    std::function<void()> scroll;
    std::function<void()> gestures;
    std::function<void()> mappings;
    std::function<void()> sleep;
    std::function<void()> reset;
    std::function<void(PanelDisplayMode)> mode;
    std::function<TaskResumeActionResult(const QString &sessionID, bool copyOnly)> resume;
    std::function<CodexThreadOpenActionResult(const CodexDesktopThreadSnapshot &)> thread;
    std::function<CodexCLIProcessOpenActionResult(const QString &sessionID, const CodexCLIProcess &)> cli;
    std::function<void(const TaskStatusSnapshot &)> archive;
    std::function<void()> clear;
    std::function<void(const ClaudeCodeSession &)> claude = [](const ClaudeCodeSession &) {};

    // Safe calls for the views: a missing callback is a no-op or `unavailable`.
    TaskResumeActionResult callResume(const QString &sessionID, bool copyOnly) const;
    CodexThreadOpenActionResult callThread(const CodexDesktopThreadSnapshot &thread) const;
    CodexCLIProcessOpenActionResult callCLI(const QString &sessionID, const CodexCLIProcess &process) const;

    // Binds every callback to `delegate` held through a QPointer, so a callback that outlives the
    // delegate does nothing (or answers `unavailable`) instead of touching a destroyed object.
    template <typename Delegate> static IslandActions boundTo(Delegate *delegate);
};

template <typename Delegate> IslandActions IslandActions::boundTo(Delegate *delegate) {
    const QPointer<Delegate> weak(delegate);
    const auto plain = [weak](void (Delegate::*method)()) {
        return [weak, method] {
            if (weak) (weak.data()->*method)();
        };
    };
    IslandActions actions;
    actions.settings = [weak](QWidget *view) {
        if (weak) weak->settings(view);
    };
    actions.quickTools = plain(&Delegate::quickTools);
    actions.openTasks = plain(&Delegate::openTasksApplication);
    actions.scroll = plain(&Delegate::toggleScrollReversal);
    actions.gestures = plain(&Delegate::openGestureSettings);
    actions.mappings = plain(&Delegate::openShortcutSettings);
    actions.sleep = plain(&Delegate::toggleTaskSleep);
    actions.reset = plain(&Delegate::openCurrentResetAnnouncement);
    actions.mode = [weak](PanelDisplayMode mode) {
        if (weak) weak->setPanelDisplayMode(mode, true);
    };
    actions.resume = [weak](const QString &id, bool copyOnly) {
        return weak ? weak->resumeTaskSession(id, copyOnly) : TaskResumeActionResult::unavailable;
    };
    actions.thread = [weak](const CodexDesktopThreadSnapshot &thread) {
        return weak ? weak->openCodexThread(thread) : CodexThreadOpenActionResult::unavailable;
    };
    actions.cli = [weak](const QString &id, const CodexCLIProcess &process) {
        return weak ? weak->openCLIProcess(id, process) : CodexCLIProcessOpenActionResult::unavailable;
    };
    actions.archive = [weak](const TaskStatusSnapshot &task) {
        if (weak) weak->archiveTask(task);
    };
    actions.clear = plain(&Delegate::confirmClearCompletedTasks);
    actions.claude = [weak](const ClaudeCodeSession &session) {
        if (weak) weak->openClaudeSession(session);
    };
    return actions;
}
