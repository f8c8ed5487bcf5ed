#pragma once

#include "BrindleApp/RowActions/DesktopApplications.h"
#include "BrindleApp/RowActions/ProcessAncestry.h"
#include "BrindleApp/RowActions/RowActionPrompts.h"
#include "BrindleApp/RowActions/TerminalLauncher.h"
#include "BrindleApp/RowActions/TerminalTabs.h"
#include "BrindleApp/Tasks/SessionOwnership.h"
#include "BrindleApp/Tasks/TaskStatusController.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/Panel/PanelActionResults.h"
#include "BrindleCore/Settings/Setting.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/SurfaceRowOpener.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class LinkOpener;
class StatusPanelModel;
class WindowActivator;
class SurfaceActions;

// What the rows of the panel and the island do: resume a task's Codex session in a terminal (or
// copy its command), open a desktop thread or a Claude session through the desktop's link
// handler, bring forward the tmux pane of a command-line session, open the provider's app, and
// clear finished entries after asking. Main thread only; each action answers at once, and the
// only programs it waits for (the session owners, tmux) are bounded.
class RowActions final : public QObject, public SurfaceRowOpener {
    Q_OBJECT
public:
    struct Collaborators {
        Environment environment;
        SettingsStore *defaults = nullptr;
        StatusPanelModel *model = nullptr;
        // One bounded reading of who holds the Codex sessions open, right now.
        std::function<SessionOwnership()> sessionOwnership;
        LinkOpener *linkOpener = nullptr;
        WindowActivator *windows = nullptr;
        std::shared_ptr<ProcessRunner> runner; // for tmux
        std::unique_ptr<RowActionPrompts> prompts;
        AppText text;
        QString procRoot = QStringLiteral("/proc");
    };

    static constexpr const char *skipClearCompletedTasksKey = "skipClearCompletedTasksConfirmation";
    static constexpr const char *skipClearClaudeSessionsKey = "skipClearClaudeSessionsConfirmation";

    explicit RowActions(Collaborators collaborators, QObject *parent = nullptr);
    ~RowActions() override;

    // Whether task rows offer to resume: a Codex executable was found when this was made.
    bool canResumeTaskSessions() const override { return codexExecutable_.has_value(); }

    TaskResumeActionResult resumeTaskSession(const QString &sessionUUID, bool copyOnly) override;
    CodexThreadOpenActionResult openCodexThread(const CodexDesktopThreadSnapshot &thread) override;
    CodexCLIProcessOpenActionResult openCLIProcess(const QString &id, const CodexCLIProcess &process) override;
    void openClaudeSession(const ClaudeCodeSession &session);
    void openTasksApplication();
    // Web links of the panel: only http and https addresses leave.
    void openLink(const QUrl &url);

    void confirmClearCompletedTasks();
    void archiveCompletedTasks();
    void clearFinishedDesktopThreads();
    void archiveTask(const TaskStatusSnapshot &task);
    // Runs `clear` once the user agreed, or at once when they ticked "不再提醒" before.
    void confirmClear(const QString &title, const QString &detail, Setting<bool> &skip,
                      const std::function<void()> &clear);

    bool activateTerminalTab(const QString &tty);
    bool activateOwningApplication(const CodexCLIProcess &process);

    // Takes on what the surfaces' rows ask for; a request after this object is gone does nothing.
    void answer(SurfaceActions &actions);
    static void copyToClipboard(const QString &text);

Q_SIGNALS:
    // A Claude session or the provider's app is about to open: the island gets out of the way.
    void aboutToOpen();
    // What the task tracker does to its folders and threads, asked for by the rows.
    void archiveCompletedTasksRequested();
    void clearEndedDesktopThreadsRequested();
    void archiveTaskRequested(const TaskStatusSnapshot &task);

private:
    Collaborators collaborators_;
    // The two clear questions' "不再提醒", each kept as a boolean.
    std::unique_ptr<Setting<bool>> skipClearCompletedTasks_;
    std::unique_ptr<Setting<bool>> skipClearClaudeSessions_;
    // A clear question is up and waits for its answer.
    bool isAskingToClear_ = false;
    std::optional<QString> codexExecutable_;
    TerminalLauncher terminal_;
    DesktopApplications applications_;
    ProcessAncestry ancestry_;
    TerminalTabs tabs_;
};
