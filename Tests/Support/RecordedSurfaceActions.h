/*
 * Records every SurfaceActions signal and every row-opener call as a short string in calls, in the
 * order they happen, so a view test can compare the list with what it expected. The opener methods
 * return whatever the test stored in the answer fields, and canResumeTaskSessions reports
 * canResume. actions is built with this object as its opener, which is why it is the last member.
 */
#pragma once

#include "BrindleUI/Panel/SurfaceActions.h"

#include <QObject>
#include <QStringList>

// Surface actions as a view test sees them: every request is written down by a short name, and
// the rows' openers answer as the test sets them.
class RecordedSurfaceActions final : public QObject, public SurfaceRowOpener {
public:
    RecordedSurfaceActions() {
        // note connects one signal without arguments to a lambda that appends the given name; the
        // lambda keeps only the pointer, so name must outlive the object, as these string literals
        // do.
        const auto note = [this](auto signal, const char *name) {
            QObject::connect(&actions, signal, this, [this, name] { calls << QString::fromLatin1(name); });
        };
        note(&SurfaceActions::settingsRequested, "settings");
        note(&SurfaceActions::nodeScoresRequested, "nodeScores");
        note(&SurfaceActions::displaySleepRequested, "displaySleep");
        note(&SurfaceActions::keepAwakeToggleRequested, "sleep");
        note(&SurfaceActions::resetAnnouncementRequested, "reset");
        note(&SurfaceActions::clearCompletedTasksRequested, "clear");
        note(&SurfaceActions::clearFinishedThreadsRequested, "clearThreads");
        note(&SurfaceActions::tasksApplicationRequested, "openTasks");
        // Signals with an argument get their own connections so the entry carries that argument
        // after a space, such as "archive " followed by the task's id.
        QObject::connect(&actions, &SurfaceActions::linkRequested, this,
                         [this](const QUrl &url) { calls << QStringLiteral("link ") + url.toString(); });
        QObject::connect(&actions, &SurfaceActions::archiveTaskRequested, this,
                         [this](const TaskStatusSnapshot &task) { calls << QStringLiteral("archive ") + task.id; });
        QObject::connect(&actions, &SurfaceActions::claudeSessionRequested, this,
                         [this](const ClaudeCodeSession &session) { calls << QStringLiteral("claude ") + session.id; });
    }

    bool canResumeTaskSessions() const override { return canResume; }
    TaskResumeActionResult resumeTaskSession(const QString &sessionID, bool copyOnly) override {
        calls << QStringLiteral("resume %1 %2").arg(sessionID).arg(copyOnly);
        return resumeAnswer;
    }
    CodexThreadOpenActionResult openCodexThread(const CodexDesktopThreadSnapshot &thread) override {
        calls << QStringLiteral("thread ") + thread.id;
        return threadAnswer;
    }
    CodexCLIProcessOpenActionResult openCLIProcess(const QString &sessionID, const CodexCLIProcess &process) override {
        // A process without a tty is written with "-", so a call for session s1 and pid 42 reads
        // "cli s1 42 -".
        calls << QStringLiteral("cli %1 %2 %3").arg(sessionID).arg(process.pid).arg(process.tty.value_or("-"));
        return cliAnswer;
    }

    // A test sets these before acting; each opener returns its field as it stands on every call.
    bool canResume = false;
    TaskResumeActionResult resumeAnswer = TaskResumeActionResult::openedTerminal;
    CodexThreadOpenActionResult threadAnswer = CodexThreadOpenActionResult::openRequested;
    CodexCLIProcessOpenActionResult cliAnswer = CodexCLIProcessOpenActionResult::opened;
    QStringList calls;
    // Declared last: made once the answers above exist.
    SurfaceActions actions{this};
};
