#pragma once

#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadStatus.h"
#include "BrindleCore/Tasks/TaskExecutionStatus.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// What the task lists of the drop-down and the island say about tasks, desktop threads, CLI
// processes and Claude sessions, in the interface language. Plain text.
namespace TaskTrackingTexts {

// The lists' sections.
QString scheduledTasks(AppLanguage language);
QString codexSessions(AppLanguage language);
QString claudeSessions(AppLanguage language);
QString cliProcesses(AppLanguage language);
QString clearCompleted(AppLanguage language);      // the island's and the Claude list's button
QString clearCompletedTasks(AppLanguage language); // the Codex sessions' button help
QString clearCompletedTitle(AppLanguage language); // the scheduled tasks' button

// A task without a name of its own.
QString unnamedTask(bool isBackgroundTask, AppLanguage language);
// The title of the notification posted when a Codex task ends.
QString codexTaskEnded(bool succeeded, AppLanguage language);
QString taskStatus(TaskExecutionStatus status, AppLanguage language);
// The island's word for a thread: an ended thread reads as completed.
QString desktopThreadStatus(CodexDesktopThreadStatus status, AppLanguage language);
QString claudeSessionStatus(ClaudeCodeSession::Status status, AppLanguage language);
QString justNow(AppLanguage language);

// The drop-down's thread rows, which speak Chinese only.
QString desktopThreadStatusLabel(CodexDesktopThreadStatus status);
QString desktopThreadStatusHelp(CodexDesktopThreadStatus status);
QString mainTask();
QString subAgentCount(int count);
QString createdByCLI(bool byCLI, AppLanguage language);

// What a row does when pressed, and why it cannot.
QString cliTerminalOccupied(AppLanguage language);
QString locateCLITerminal(AppLanguage language);
QString openInClaude(AppLanguage language);
QString openConversation(bool isSubagent, AppLanguage language);
QString noConversationAvailable(AppLanguage language);
QString parentConversationUnavailable(AppLanguage language);
QString unavailable(AppLanguage language);
QString subtasks(bool expanded, AppLanguage language); // what the disclosure does: collapse or expand
QString resumeTask(AppLanguage language);
QString noResumableSession(AppLanguage language);
QString resumeCommandCopied(AppLanguage language); // the terminal could not be opened

// The rows' menus.
QString continueTask(AppLanguage language);
QString deleteTask(AppLanguage language);
QString archive(AppLanguage language);
QString copyResumeCommand(AppLanguage language);      // the island's menu
QString copyResumeCommandTitle(AppLanguage language); // the drop-down's menu

} // namespace TaskTrackingTexts
