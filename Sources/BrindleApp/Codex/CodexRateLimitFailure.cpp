/*
 * Turns a failed rate-limit read into the text the user sees. A server error whose text looks like
 * a connection problem gets a network-or-proxy message that quotes the text, and any other server
 * error is quoted after a fixed prefix. Each other kind maps to one fixed sentence.
 */
#include "BrindleApp/Codex/CodexRateLimitFailure.h"

#include <QStringList>

namespace CodexRateLimitFailures {
bool isNetworkError(const QString &text) {
    static const QStringList markers = {
        QStringLiteral("error sending request"), QStringLiteral("timed out"),        QStringLiteral("dns error"),
        QStringLiteral("connection refused"),    QStringLiteral("connection reset"),
    };
    // Lowering the input makes the match case-insensitive because the markers are already
    // lowercase, so "Connection Refused" still matches "connection refused".
    const QString lowered = text.toLower();
    for (const QString &marker : markers)
        if (lowered.contains(marker)) return true;
    return false;
}
} // namespace CodexRateLimitFailures

QString CodexRateLimitFailure::message() const {
    switch (kind) {
    case Kind::serverError:
        if (CodexRateLimitFailures::isNetworkError(serverText))
            return QStringLiteral("无法连接 ChatGPT 服务器，请检查网络或代理（") + serverText + QStringLiteral("）");
        return QStringLiteral("Codex 返回错误：") + serverText;
    case Kind::cliMissing:
        return QStringLiteral("未找到 Codex 命令行（ChatGPT 或 Codex 应用内）");
    case Kind::launchFailed:
        return QStringLiteral("无法启动 Codex 命令行");
    case Kind::exited:
        return QStringLiteral("Codex 命令行意外退出");
    case Kind::timedOut:
        return QStringLiteral("Codex 在 8 秒内没有返回额度");
    case Kind::busy:
        return QStringLiteral("上一次读取尚未结束");
    case Kind::unreadable:
        return QStringLiteral("返回的额度数据无法识别");
    }
    return {};
}
