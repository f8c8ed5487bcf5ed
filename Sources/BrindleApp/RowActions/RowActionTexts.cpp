/*
 * Keeps each user-visible string of the row actions as a function, so the language is applied at
 * the moment a text is shown; bilingual ones go through AppLanguages::pick with the Chinese text
 * first.
 */
#include "BrindleApp/RowActions/RowActionTexts.h"

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Text/LanguagePick.h"

namespace RowActionTexts {

using AppLanguages::pick;

QString codexConversationNotOpened(AppLanguage language) {
    return pick(language, u"无法打开 Codex 聊天", u"Could Not Open Codex Conversation");
}

QString claudeTerminalSessionGone(AppLanguage language) {
    return pick(language, u"这个 Claude Code 终端会话已结束，或不在终端或 tmux 窗格中。",
                u"This Claude Code terminal session has ended or is not in a terminal or tmux pane.");
}

QString claudeSessionNotOpened(AppLanguage language) {
    return pick(language, u"未能在 Claude 中打开这个会话。", u"Could not open this session in Claude.");
}

QString applicationNotInstalled(const QString &application, AppLanguage language) {
    // Only AppLanguage::english gets the English wording; every other language falls to the
    // Chinese one, for example "Codex is not installed" versus "未找到 Codex 应用".
    return language == AppLanguage::english ? application + QStringLiteral(" is not installed")
                                            : QStringLiteral("未找到 ") + application + QStringLiteral(" 应用");
}

QString cliSessionOccupied(bool ownerOpened, AppLanguage language) {
    // ownerOpened tells whether activateOwningApplication brought the owner's window forward, and
    // it selects between the two messages.
    return ownerOpened ? pick(language, u"已打开所属应用；请在原终端继续，或关闭会话后再在终端恢复",
                              u"The owning app was opened. Continue in the original terminal, or close the session "
                              u"before resuming in a terminal.")
                       : pick(language, u"该 CLI 会话正在其它终端中占用，未创建重复会话",
                              u"This CLI session is occupied in another terminal; no duplicate session was created");
}

QString gotIt(AppLanguage language) { return pick(language, u"知道了", u"Got It"); }

QString clearClaudeSessionsTitle() { return QStringLiteral("清理已完成的 Claude 会话？"); }

QString clearClaudeSessionsDetail() {
    // The brand name is spliced into the sentence between the two Chinese halves, with no spaces
    // around it.
    return QStringLiteral("只从") + AppIdentity::brandName() +
           QStringLiteral("的列表中隐藏，不会归档或删除 Claude 里的会话；运行中的会话仍会显示。");
}

QString clearCompletedTasksTitle() { return QStringLiteral("清理已完成的任务？"); }

QString clearCompletedTasksDetail() {
    return QStringLiteral("从列表中移除已完成项，保留运行中、状态未知和终端占用的任务。不会删除项目源码或工作区。");
}

// These button and check box labels take no language and read the same for every AppLanguage.
QString clearButton() { return QStringLiteral("清理完成项"); }
QString cancelButton() { return QStringLiteral("取消"); }
QString dontAskAgain() { return QStringLiteral("不再提醒"); }

} // namespace RowActionTexts
