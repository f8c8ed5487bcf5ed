/*
 * Tests for ClaudeCodeSessionParser::visible, which ranks scanned sessions, drops completed ones
 * whose ids are hidden, and keeps at most a given number. The helpers build desktop sessions,
 * whose id doubles as their title, and running terminal sessions, each with only the fields the
 * ranking reads.
 */
#include "BrindleCore/ClaudeSessions/ClaudeCodeSessionParser.h"

#include <gtest/gtest.h>

namespace {

using Status = ClaudeCodeSession::Status;

ClaudeCodeSession desktop(const QString &id, Status status, double lastActive) {
    return ClaudeCodeSession{id, id, std::nullopt, Date{lastActive}, status, ClaudeCodeSession::DesktopOrigin{id}};
}

ClaudeCodeSession terminal(qint64 pid, double lastActive) {
    const QString id = QStringLiteral("terminal:") + QString::number(pid);
    return ClaudeCodeSession{id,
                             QStringLiteral("claude"),
                             std::nullopt,
                             Date{lastActive},
                             Status::running,
                             ClaudeCodeSession::TerminalOrigin{CodexCLIProcess{pid, QStringLiteral("pts/1")}}};
}

QStringList ids(const QList<ClaudeCodeSession> &sessions) {
    QStringList result;
    for (const ClaudeCodeSession &s : sessions)
        result.append(s.id);
    return result;
}

} // namespace

// The ranking is: active desktop sessions newest first (run at 300, then wait at 200), then
// terminals newest first (600, then 500), then completed sessions newest first (900, then 100). A
// limit of 3 keeps the first three, and a limit of 0 or below gives an empty list.
TEST(ClaudeCodeSessionVisibleTests, OrdersActiveDesktopThenTerminalThenCompletedNewestFirst) {
    const QList<ClaudeCodeSession> scanned = {
        desktop(QStringLiteral("local_done-old"), Status::completed, 100),
        terminal(41, 500),
        desktop(QStringLiteral("local_wait"), Status::waiting, 200),
        desktop(QStringLiteral("local_done-new"), Status::completed, 900),
        terminal(42, 600),
        desktop(QStringLiteral("local_run"), Status::running, 300),
    };
    EXPECT_EQ(
        ids(ClaudeCodeSessionParser::visible(scanned, {}, 10)),
        (QStringList{"local_run", "local_wait", "terminal:42", "terminal:41", "local_done-new", "local_done-old"}));
    EXPECT_EQ(ids(ClaudeCodeSessionParser::visible(scanned, {}, 3)),
              (QStringList{"local_run", "local_wait", "terminal:42"}));
    EXPECT_TRUE(ClaudeCodeSessionParser::visible(scanned, {}, 0).isEmpty());
    EXPECT_TRUE(ClaudeCodeSessionParser::visible(scanned, {}, -1).isEmpty());
}

// Hiding removes only the completed local_b, while the hidden running and waiting sessions stay.
// The three completed sessions tied at 100 keep their input order, a then c. Waiting at 60 comes
// before running at 50.
TEST(ClaudeCodeSessionVisibleTests, HidesOnlyCompletedSessionsAndKeepsTiesInOrder) {
    const QList<ClaudeCodeSession> scanned = {
        desktop(QStringLiteral("local_a"), Status::completed, 100),
        desktop(QStringLiteral("local_b"), Status::completed, 100),
        desktop(QStringLiteral("local_c"), Status::completed, 100),
        desktop(QStringLiteral("local_running"), Status::running, 50),
        desktop(QStringLiteral("local_waiting"), Status::waiting, 60),
    };
    const QSet<QString> hidden = {QStringLiteral("local_b"), QStringLiteral("local_running"),
                                  QStringLiteral("local_waiting")};
    // Running and waiting rank alike, so the newer activity decides between them.
    EXPECT_EQ(ids(ClaudeCodeSessionParser::visible(scanned, hidden, 10)),
              (QStringList{"local_waiting", "local_running", "local_a", "local_c"}));
}
