/*
 * Maps task-tracking labels to the interface language. Most functions hand a fixed Chinese and
 * English pair to AppLanguages::pick, which returns the English text only when the language is
 * English. Each status function names its last enum case with a bare break and falls through to
 * one final return. That return gives the last case's text and also serves any value outside the
 * named cases, so a text always comes back. The thread-row label, help, main-task and sub-agent
 * helpers take no language and return fixed strings.
 */
#include "BrindleCore/Tasks/TaskTrackingTexts.h"

#include "BrindleCore/Text/LanguagePick.h"

namespace TaskTrackingTexts {

using AppLanguages::pick;

QString scheduledTasks(AppLanguage language) { return pick(language, u"调度任务", u"Scheduled Tasks"); }
QString codexSessions(AppLanguage language) { return pick(language, u"Codex 会话", u"Codex Sessions"); }
QString claudeSessions(AppLanguage language) { return pick(language, u"Claude 会话", u"Claude Sessions"); }
QString cliProcesses(AppLanguage language) { return pick(language, u"CLI 进程", u"CLI Processes"); }
QString clearCompleted(AppLanguage language) { return pick(language, u"清理已完成", u"Clear completed"); }
QString clearCompletedTasks(AppLanguage language) { return pick(language, u"清除完成任务", u"Clear completed tasks"); }
QString clearCompletedTitle(AppLanguage language) { return pick(language, u"清理完成任务", u"Clear Completed"); }

// Background tasks and other unnamed tasks get different placeholders.
QString unnamedTask(bool isBackgroundTask, AppLanguage language) {
    return isBackgroundTask ? pick(language, u"后台任务", u"Background task")
                            : pick(language, u"未知任务", u"Unknown task");
}

// The flag alone picks the completed or the failed title.
QString codexTaskEnded(bool succeeded, AppLanguage language) {
    return succeeded ? pick(language, u"Codex 任务完成", u"Codex Task Completed")
                     : pick(language, u"Codex 任务失败", u"Codex Task Failed");
}

// Running, done and failed return their own texts; the rest fall through to the interrupted text
// below.
QString taskStatus(TaskExecutionStatus status, AppLanguage language) {
    switch (status) {
    case TaskExecutionStatus::running:
        return pick(language, u"运行中", u"Running");
    case TaskExecutionStatus::done:
        return pick(language, u"已完成", u"Completed");
    case TaskExecutionStatus::failed:
        return pick(language, u"失败", u"Failed");
    case TaskExecutionStatus::interrupted:
        // Breaking here sends interrupted, and any unnamed value, to the shared return.
        break;
    }
    return pick(language, u"已中断", u"Interrupted");
}

// Ended shares the completed wording used by taskStatus for done.
QString desktopThreadStatus(CodexDesktopThreadStatus status, AppLanguage language) {
    switch (status) {
    case CodexDesktopThreadStatus::running:
        return pick(language, u"运行中", u"Running");
    case CodexDesktopThreadStatus::ended:
        return pick(language, u"已完成", u"Completed");
    // Unknown and any unnamed value reach the shared "status unknown" text.
    case CodexDesktopThreadStatus::unknown:
        break;
    }
    return pick(language, u"状态未知", u"Status unknown");
}

// Waiting asks for the user; completed and any unnamed value read as completed.
QString claudeSessionStatus(ClaudeCodeSession::Status status, AppLanguage language) {
    switch (status) {
    case ClaudeCodeSession::Status::running:
        return pick(language, u"运行中", u"Running");
    case ClaudeCodeSession::Status::waiting:
        return pick(language, u"等待你", u"Needs you");
    case ClaudeCodeSession::Status::completed:
        break;
    }
    return pick(language, u"已完成", u"Completed");
}

QString justNow(AppLanguage language) { return pick(language, u"刚刚", u"Just now"); }

// Unlike the island's desktopThreadStatus, ended reads as "已结束" (ended) here rather than
// completed.
QString desktopThreadStatusLabel(CodexDesktopThreadStatus status) {
    switch (status) {
    case CodexDesktopThreadStatus::running:
        return QStringLiteral("运行中");
    case CodexDesktopThreadStatus::ended:
        return QStringLiteral("已结束");
    case CodexDesktopThreadStatus::unknown:
        break;
    }
    return QStringLiteral("状态未知");
}

// The help text explains a row's status. Ended claims an explicit completion event; unknown and
// unnamed values say none has come yet.
QString desktopThreadStatusHelp(CodexDesktopThreadStatus status) {
    switch (status) {
    case CodexDesktopThreadStatus::running:
        return QStringLiteral("任务运行中");
    case CodexDesktopThreadStatus::ended:
        return QStringLiteral("已收到明确的完成事件");
    case CodexDesktopThreadStatus::unknown:
        break;
    }
    return QStringLiteral("状态未知，尚未收到明确的完成事件");
}

QString mainTask() { return QStringLiteral("主任务"); }

// The count goes in as plain decimal digits with no plural form. E.g. 3 gives "3 子 Agent", and 0
// gives "0 子 Agent".
QString subAgentCount(int count) { return QString::number(count) + QStringLiteral(" 子 Agent"); }

// True names the CLI as creator, false the desktop app.
QString createdByCLI(bool byCLI, AppLanguage language) {
    return byCLI ? pick(language, u"CLI 创建", u"Created by CLI")
                 : pick(language, u"桌面端创建", u"Created by Desktop");
}

QString cliTerminalOccupied(AppLanguage language) {
    return pick(language, u"CLI 终端占用中", u"CLI terminal occupied");
}

QString locateCLITerminal(AppLanguage language) {
    return pick(language, u"定位当前 CLI 终端", u"Locate the active CLI terminal");
}

QString openInClaude(AppLanguage language) { return pick(language, u"在 Claude 中打开", u"Open in Claude"); }

// A subagent row opens the conversation it belongs to, so its label differs from a main task's.
QString openConversation(bool isSubagent, AppLanguage language) {
    return isSubagent ? pick(language, u"打开所属聊天", u"Open parent conversation")
                      : pick(language, u"打开 Codex 聊天", u"Open Codex conversation");
}

QString noConversationAvailable(AppLanguage language) {
    return pick(language, u"没有可打开的所属聊天", u"No conversation is available");
}

QString parentConversationUnavailable(AppLanguage language) {
    return pick(language, u"所属聊天不可用", u"Parent conversation unavailable");
}

QString unavailable(AppLanguage language) { return pick(language, u"无法打开", u"Unavailable"); }

// The label names what a press will do: an expanded group offers to collapse.
QString subtasks(bool expanded, AppLanguage language) {
    return expanded ? pick(language, u"折叠子任务", u"Collapse subtasks")
                    : pick(language, u"展开子任务", u"Expand subtasks");
}

QString resumeTask(AppLanguage language) { return pick(language, u"恢复任务", u"Resume task"); }

QString noResumableSession(AppLanguage language) {
    return pick(language, u"没有可用的恢复会话", u"No resumable session");
}

QString resumeCommandCopied(AppLanguage language) {
    return pick(language, u"无法打开终端，恢复命令已复制", u"Could not open a terminal; resume command copied");
}

QString continueTask(AppLanguage language) { return pick(language, u"继续", u"Continue"); }
QString deleteTask(AppLanguage language) { return pick(language, u"删除", u"Delete"); }
QString archive(AppLanguage language) { return pick(language, u"归档", u"Archive"); }
QString copyResumeCommand(AppLanguage language) { return pick(language, u"复制恢复命令", u"Copy resume command"); }
QString copyResumeCommandTitle(AppLanguage language) { return pick(language, u"复制恢复命令", u"Copy Resume Command"); }

} // namespace TaskTrackingTexts
