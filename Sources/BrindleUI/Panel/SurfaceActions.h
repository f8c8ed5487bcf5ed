#pragma once

#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"
#include "BrindleUI/Panel/SurfaceRowOpener.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <concepts>

// What the drop-down panel and the island ask of the rest of the application, in one vocabulary:
// both views emit these signals on the one object they are given, and the application connects
// them once, so both surfaces do the same thing. A receiver that is gone misses nothing it could
// still do. The openers answer through the rows' `SurfaceRowOpener`. Main thread only.
class SurfaceActions final : public QObject {
    Q_OBJECT
public:
    // No opener: every opener answers `unavailable` and no task offers to resume.
    explicit SurfaceActions(QObject *parent = nullptr);
    // `rows` is followed as a QObject: once it is destroyed, the openers answer as with none.
    template <typename Rows>
    requires std::derived_from<Rows, QObject> && std::derived_from<Rows, SurfaceRowOpener>
    explicit SurfaceActions(Rows *rows, QObject *parent = nullptr) : QObject(parent), rows_(rows), rowsAlive_(rows) {}

    bool canResumeTaskSessions() const;
    TaskResumeActionResult resumeTaskSession(const QString &sessionID, bool copyOnly) const;
    CodexThreadOpenActionResult openCodexThread(const CodexDesktopThreadSnapshot &thread) const;
    CodexCLIProcessOpenActionResult openCLIProcess(const QString &sessionID, const CodexCLIProcess &process) const;

Q_SIGNALS:
    // The gear or the briefcase: the settings window, on the page chosen last.
    void settingsRequested();
    void nodeScoresRequested();
    void displaySleepRequested();
    void keepAwakeToggleRequested();
    void resetAnnouncementRequested();
    // Every web link of the surfaces leaves through here, so that the application can check it.
    void linkRequested(const QUrl &url);
    void archiveTaskRequested(const TaskStatusSnapshot &task);
    // Both the task list's clear button and the Claude list's eraser; the application tells them
    // apart by the selected provider.
    void clearCompletedTasksRequested();
    void clearFinishedThreadsRequested();
    void claudeSessionRequested(const ClaudeCodeSession &session);
    // The selected provider's own app.
    void tasksApplicationRequested();

private:
    SurfaceRowOpener *rows() const { return rowsAlive_ ? rows_ : nullptr; }

    SurfaceRowOpener *rows_ = nullptr;
    QPointer<QObject> rowsAlive_;
};
