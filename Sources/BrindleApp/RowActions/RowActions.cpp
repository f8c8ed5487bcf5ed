/*
 * Carries out what a panel or island row asks for, using DesktopApplications for links and apps,
 * TerminalLauncher to run a resume command, TerminalTabs and ProcessAncestry to bring a session's
 * terminal or owner forward, and RowActionPrompts for notices and the clear question. Actions that
 * the surfaces emit as signals are wired in answer(); the others are SurfaceRowOpener calls that
 * return a result at once. Clearing is guarded by two stored "don't ask" switches and by a flag
 * that allows one question at a time.
 */
#include "BrindleApp/RowActions/RowActions.h"

#include "BrindleApp/RowActions/RowActionTexts.h"
#include "BrindleCore/CLIProcesses/CodexCLIProcessParser.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSessionParser.h"
#include "BrindleCore/Launching/CodexToolLocation.h"
#include "BrindleCore/Launching/ShellQuoting.h"
#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "Platform/Workspace/LinkOpener.h"
#include "Platform/Workspace/WindowActivator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

// Every initializer after the first reads collaborators_, because the parameter has already been
// moved from; tabs_ takes a reference to ancestry_, which holds only while ancestry_ is declared
// before tabs_. Without a runner a QProcessRunner is made, and the Codex executable found here
// only answers canResumeTaskSessions.
RowActions::RowActions(Collaborators collaborators, QObject *parent)
    : QObject(parent), collaborators_(std::move(collaborators)),
      skipClearCompletedTasks_(
          SettingCodecs::storedSwitch(*collaborators_.defaults, QLatin1String(skipClearCompletedTasksKey))),
      skipClearClaudeSessions_(
          SettingCodecs::storedSwitch(*collaborators_.defaults, QLatin1String(skipClearClaudeSessionsKey))),
      codexExecutable_(CodexToolLocation::find(collaborators_.environment)), terminal_(collaborators_.environment),
      applications_(collaborators_.environment), ancestry_(collaborators_.procRoot),
      tabs_(collaborators_.environment,
            collaborators_.runner ? collaborators_.runner : std::make_shared<QProcessRunner>(), *collaborators_.windows,
            ancestry_) {
    // runner and sessionOwnership may be left empty; every other pointer is dereferenced without a
    // check.
    Q_ASSERT(collaborators_.defaults && collaborators_.model && collaborators_.windows && collaborators_.prompts &&
             collaborators_.linkOpener);
}

RowActions::~RowActions() = default;

void RowActions::copyToClipboard(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text, QClipboard::Clipboard);
    // X11 pastes the selection with the middle button too.
    if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

// Resuming.

TaskResumeActionResult RowActions::resumeTaskSession(const QString &sessionUUID, bool copyOnly) {
    // Only a well-formed UUID reaches the command, so the copied shell text and the terminal's
    // arguments carry nothing else.
    if (!CodexCLIProcessParser::isUUID(sessionUUID)) return TaskResumeActionResult::unavailable;
    // The executable is searched again on each request, so one installed or removed since startup
    // is seen.
    const std::optional<QString> codex = CodexToolLocation::find(collaborators_.environment);
    if (!codex) return TaskResumeActionResult::unavailable;
    const QString command = ShellQuoting::resumeCommand(*codex, sessionUUID);
    if (copyOnly) {
        copyToClipboard(command);
        return TaskResumeActionResult::copied;
    }
    // The terminal gets the program and its arguments as a list; the quoted command is only for
    // the clipboard, also when the terminal cannot be started.
    if (terminal_.run({*codex, QStringLiteral("resume"), sessionUUID})) return TaskResumeActionResult::openedTerminal;
    copyToClipboard(command);
    return TaskResumeActionResult::copiedAfterLaunchFailure;
}

// Links and applications.

CodexThreadOpenActionResult RowActions::openCodexThread(const CodexDesktopThreadSnapshot &thread) {
    // A sub-agent's thread opens the conversation that started it.
    const std::optional<QString> id =
        thread.source == CodexDesktopThreadSource::subagent ? thread.parentThreadID : std::optional(thread.id);
    // A sub-agent thread without a parent id, or any id that is not a UUID, gives unavailable
    // before any link is built.
    if (!id || !CodexCLIProcessParser::isUUID(*id)) return CodexThreadOpenActionResult::unavailable;
    const QUrl url(QStringLiteral("codex://threads/") + *id, QUrl::StrictMode);
    if (!url.isValid()) return CodexThreadOpenActionResult::unavailable;
    // The codex scheme's handler comes from the mimeapps.list defaults or from any desktop file
    // that declares x-scheme-handler/codex.
    const std::optional<QString> handler = applications_.schemeHandler(QStringLiteral("codex"));
    if (!handler) return CodexThreadOpenActionResult::unavailable;
    QString error;
    if (!applications_.launch(*handler, url, &error)) {
        // The row already answered; the failure follows as a notice, as a late one would.
        const QString message = RowActionTexts::codexConversationNotOpened(collaborators_.text.language);
        // The queued call runs after this returns; the QPointer drops it when this object was
        // destroyed in between.
        const QPointer<RowActions> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, message, error] {
                if (self) self->collaborators_.prompts->showOpenFailure(message, error);
            },
            Qt::QueuedConnection);
    }
    return CodexThreadOpenActionResult::openRequested;
}

void RowActions::openClaudeSession(const ClaudeCodeSession &session) {
    // Emitted before any attempt, so the island steps aside even when the session then fails to
    // open.
    Q_EMIT aboutToOpen();
    const AppText &text = collaborators_.text;
    if (const auto *terminal = std::get_if<ClaudeCodeSession::TerminalOrigin>(&session.origin)) {
        // A terminal session first tries its tmux pane or terminal tab, then a window of one of
        // its ancestors, and only then tells the user it is gone.
        if (terminal->process.tty && activateTerminalTab(*terminal->process.tty)) return;
        if (activateOwningApplication(terminal->process)) return;
        collaborators_.prompts->showAlert(RowActionTexts::claudeTerminalSessionGone(text.language), QString());
        return;
    }
    const auto &desktop = std::get<ClaudeCodeSession::DesktopOrigin>(session.origin);
    // The desktop link is built by ClaudeCodeSessionParser::openURL from the session id; no link,
    // no handler or a failed launch all end in the same notice.
    if (const std::optional<QUrl> url = ClaudeCodeSessionParser::openURL(desktop.sessionID)) {
        const std::optional<QString> handler = applications_.schemeHandler(url->scheme());
        if (handler && applications_.launch(*handler, *url)) return;
    }
    collaborators_.prompts->showAlert(RowActionTexts::claudeSessionNotOpened(text.language), QString());
}

void RowActions::openTasksApplication() {
    Q_EMIT aboutToOpen();
    const bool claude = collaborators_.model->selectedQuotaProvider() == QuotaProvider::claude;
    const QStringList ids =
        claude ? QStringList{QStringLiteral("com.anthropic.claudefordesktop"), QStringLiteral("claude-desktop")}
               : QStringList{QStringLiteral("com.openai.codex")};
    // Ids are tried in order, so the first one with a startable desktop file is launched and no
    // notice follows.
    for (const QString &id : ids) {
        if (const std::optional<QString> file = applications_.desktopFile(id)) {
            applications_.launch(*file, std::nullopt);
            return;
        }
    }
    const QString title = claude ? QStringLiteral("Claude") : QStringLiteral("Codex");
    const AppText &text = collaborators_.text;
    collaborators_.prompts->showAlert(RowActionTexts::applicationNotInstalled(title, text.language), QString());
}

void RowActions::openLink(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    // Anything invalid, without a host, or of another scheme is dropped without a notice; "HTTPS"
    // passes because the scheme is compared in lower case.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http")) return;
    collaborators_.linkOpener->open(url);
}

// Command-line sessions.

CodexCLIProcessOpenActionResult RowActions::openCLIProcess(const QString &id, const CodexCLIProcess &process) {
    // Without a sessionOwnership function the reading is empty, so every row is unavailable.
    const SessionOwnership ownership =
        collaborators_.sessionOwnership ? collaborators_.sessionOwnership() : SessionOwnership{};
    const auto owner = ownership.cli.constFind(id);
    // The row is out of date: the session ended or another process holds it now.
    if (owner == ownership.cli.cend() || owner->pid != process.pid) return CodexCLIProcessOpenActionResult::unavailable;

    const std::optional<QString> ownerTerminal = owner->tty ? TerminalTabs::devicePath(*owner->tty) : std::nullopt;
    const std::optional<QString> rowTerminal = process.tty ? TerminalTabs::devicePath(*process.tty) : std::nullopt;
    // The row and the owner must name the same terminal device, or both none; a session moved to
    // another terminal counts as out of date.
    if (ownerTerminal != rowTerminal) return CodexCLIProcessOpenActionResult::unavailable;
    if (ownerTerminal && activateTerminalTab(*ownerTerminal)) return CodexCLIProcessOpenActionResult::opened;

    const AppText &text = collaborators_.text;
    // When no tab could be activated, an ancestor's window is tried and the notice says which
    // happened; the result stays unavailable either way.
    const QString message = RowActionTexts::cliSessionOccupied(activateOwningApplication(process), text.language);
    collaborators_.prompts->showAlert(message, QString());
    return CodexCLIProcessOpenActionResult::unavailable;
}

bool RowActions::activateTerminalTab(const QString &tty) { return tabs_.activate(tty); }

bool RowActions::activateOwningApplication(const CodexCLIProcess &process) {
    return ancestry_.activateOwner(process.pid, *collaborators_.windows);
}

// Clearing.

void RowActions::confirmClearCompletedTasks() {
    // With Claude selected, clearing only hides Claude sessions in the model; otherwise it asks
    // the task tracker to archive completed tasks and clear ended desktop threads, each path with
    // its own remembered switch.
    if (collaborators_.model->selectedQuotaProvider() == QuotaProvider::claude) {
        confirmClear(RowActionTexts::clearClaudeSessionsTitle(), RowActionTexts::clearClaudeSessionsDetail(),
                     *skipClearClaudeSessions_, [this] { collaborators_.model->hideCompletedClaudeSessions(); });
        return;
    }
    confirmClear(RowActionTexts::clearCompletedTasksTitle(), RowActionTexts::clearCompletedTasksDetail(),
                 *skipClearCompletedTasks_, [this] {
                     archiveCompletedTasks();
                     clearFinishedDesktopThreads();
                 });
}

void RowActions::archiveCompletedTasks() { Q_EMIT archiveCompletedTasksRequested(); }

void RowActions::clearFinishedDesktopThreads() { Q_EMIT clearEndedDesktopThreadsRequested(); }

void RowActions::archiveTask(const TaskStatusSnapshot &task) { Q_EMIT archiveTaskRequested(task); }

void RowActions::confirmClear(const QString &title, const QString &detail, Setting<bool> &skip,
                              const std::function<void()> &clear) {
    // A stored "don't ask" runs the clear at once, without a question and without touching
    // isAskingToClear_.
    if (skip.value()) return clear();
    // The drop-down is a pop-up that the open question does not block: its button could ask again
    // and stack a second, identical question over the first.
    if (isAskingToClear_) return;
    isAskingToClear_ = true;
    const QPointer<RowActions> self(this);
    // The setting belongs to this object, so `self` guards it too.
    collaborators_.prompts->askToClear(title, detail,
                                       [self, skip = &skip, clear](RowActionPrompts::ClearAnswer answer) {
                                           if (!self) return;
                                           // The flag is reset on every answer, cancel included,
                                           // so the next click can ask again.
                                           self->isAskingToClear_ = false;
                                           if (!answer.confirmed) return;
                                           // Ticking the box and then cancelling stores nothing.
                                           if (answer.dontAskAgain) skip->set(true);
                                           clear();
                                       });
}

// The surfaces' rows.

void RowActions::answer(SurfaceActions &actions) {
    // Resuming and opening threads or CLI sessions are not wired here; they arrive as
    // SurfaceRowOpener calls.
    connect(&actions, &SurfaceActions::linkRequested, this, &RowActions::openLink);
    connect(&actions, &SurfaceActions::archiveTaskRequested, this, &RowActions::archiveTask);
    connect(&actions, &SurfaceActions::clearCompletedTasksRequested, this, &RowActions::confirmClearCompletedTasks);
    // Hiding ended threads loses nothing of the user's, so it needs no question.
    connect(&actions, &SurfaceActions::clearFinishedThreadsRequested, this, &RowActions::clearFinishedDesktopThreads);
    connect(&actions, &SurfaceActions::claudeSessionRequested, this, &RowActions::openClaudeSession);
    connect(&actions, &SurfaceActions::tasksApplicationRequested, this, &RowActions::openTasksApplication);
}
