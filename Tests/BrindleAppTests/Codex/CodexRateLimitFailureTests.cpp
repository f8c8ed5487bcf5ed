/*
 * Pins the user-facing message of each CodexRateLimitFailure kind and of server errors, the phrase
 * test that decides whether a server error's text is a network error, and how failures compare for
 * equality.
 */
#include "BrindleApp/Codex/CodexRateLimitFailure.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Kind = CodexRateLimitFailure::Kind;

TEST(CodexRateLimitFailureTests, MessagesOfEveryFailure) {
    struct Case {
        CodexRateLimitFailure failure;
        QString message;
    };
    // Two server-error messages differ in form. Plain text is appended to a fixed prefix, while
    // text that reads as a network error gets its own message with the original text in
    // parentheses.
    const std::vector<Case> cases = {
        {CodexRateLimitFailure::of(Kind::cliMissing), QStringLiteral("未找到 Codex 命令行（ChatGPT 或 Codex 应用内）")},
        {CodexRateLimitFailure::of(Kind::launchFailed), QStringLiteral("无法启动 Codex 命令行")},
        {CodexRateLimitFailure::of(Kind::exited), QStringLiteral("Codex 命令行意外退出")},
        {CodexRateLimitFailure::of(Kind::timedOut), QStringLiteral("Codex 在 8 秒内没有返回额度")},
        {CodexRateLimitFailure::of(Kind::busy), QStringLiteral("上一次读取尚未结束")},
        {CodexRateLimitFailure::of(Kind::unreadable), QStringLiteral("返回的额度数据无法识别")},
        {CodexRateLimitFailure::serverError(QStringLiteral("Not logged in")),
         QStringLiteral("Codex 返回错误：Not logged in")},
        {CodexRateLimitFailure::serverError(QStringLiteral("ERROR Sending Request for url (https://chatgpt.com/)")),
         QStringLiteral(
             "无法连接 ChatGPT 服务器，请检查网络或代理（ERROR Sending Request for url (https://chatgpt.com/)）")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.failure.message(), c.message);
}

TEST(CodexRateLimitFailureTests, NetworkErrorsAreToldByTheirWordsInAnyCase) {
    // Each text holds a network-failure phrase in a different mix of letter case, and each must
    // match.
    for (const char *text : {"error sending request for url", "request TIMED OUT", "dns error: failed to lookup",
                             "tcp connect: Connection Refused", "Connection reset by peer"})
        EXPECT_TRUE(CodexRateLimitFailures::isNetworkError(QString::fromUtf8(text))) << text;
    // Text about login or usage limits does not match, and neither do the bare words "connection"
    // or "timeout" on their own.
    for (const char *text : {"Not logged in", "usage limit reached", "connection", "timeout"})
        EXPECT_FALSE(CodexRateLimitFailures::isNetworkError(QString::fromUtf8(text))) << text;
}

TEST(CodexRateLimitFailureTests, ServerErrorsAreEqualOnlyWithTheSameText) {
    EXPECT_EQ(CodexRateLimitFailure::serverError(QStringLiteral("a")),
              CodexRateLimitFailure::serverError(QStringLiteral("a")));
    EXPECT_NE(CodexRateLimitFailure::serverError(QStringLiteral("a")),
              CodexRateLimitFailure::serverError(QStringLiteral("b")));
    // An empty server error still differs from an unreadable failure, so equality does not rest on
    // the text alone.
    EXPECT_NE(CodexRateLimitFailure::serverError(QString()), CodexRateLimitFailure::of(Kind::unreadable));
}

} // namespace
