/*
 * Maps each ClaudeUsageFailure to the fixed message the panels show for it.
 */
#include "BrindleApp/Claude/ClaudeUsageFailure.h"

namespace ClaudeUsageFailures {

QString message(ClaudeUsageFailure failure) {
    switch (failure) {
    case ClaudeUsageFailure::cliMissing:
        return QStringLiteral("未找到可用的 Claude Code，请安装 Claude Code 或 Claude 桌面版。");
    case ClaudeUsageFailure::notLoggedIn:
        return QStringLiteral("Claude Code 未登录，请在 Claude Code 中登录后刷新。");
    case ClaudeUsageFailure::noUsageWindows:
        return QStringLiteral("Claude Code 未返回额度窗口，请确认使用 Pro 或 Max 账户登录。");
    case ClaudeUsageFailure::timedOut:
        return QStringLiteral("Claude Code 响应超时，稍后自动重试。");
    case ClaudeUsageFailure::launchFailed:
        return QStringLiteral("无法启动 Claude Code，稍后自动重试。");
    }
    // Reached only for a value outside the enumerators, which gets an empty message.
    return {};
}

} // namespace ClaudeUsageFailures
