/*
 * Tests for ClaudeCodeSessionParser. openURL checks desktop session ids and builds a continue
 * link. desktopSession turns one session file into a listed session, or nothing, using a clock and
 * a transcript lookup that reports when a transcript was last written. terminalProcesses picks
 * interactive claude processes out of ps-style lines, and terminalSession turns one such process
 * into a running session named after its folder.
 */
#include "BrindleCore/ClaudeSessions/ClaudeCodeSessionParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
const Date now = Date::fromSecondsSince1970(1767225600);
const QString transcriptID = "0000aaaa-1111-4222-8333-444455556666";

// Starts from a fixed sessionId of local_abc-1, then lets the given fields add to it or override
// it, and serialises the result as a session file.
QByteArray sessionFile(const QJsonObject &fields) {
    QJsonObject object{{"sessionId", "local_abc-1"}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson();
}

// A lookup that knows only transcriptID; every other id, and a nullopt time, reports no
// transcript.
ClaudeCodeSessionParser::TranscriptLookup transcriptAt(std::optional<Date> time) {
    return [time](const QString &id) -> std::optional<Date> { return id == transcriptID ? time : std::nullopt; };
}

// Session files hold times as milliseconds since 1970.
double ms(Date date) { return date.secondsSince1970 * 1000; }

// An id is accepted as lower-case "local_" followed by 1 to 64 characters without an underscore or
// a blank. The same ids are refused by desktopSession even when the file has a valid createdAt.
TEST(ClaudeCodeSessionParserTests, OnlyWellFormedDesktopIDsGetALink) {
    const QString sixtyFour(64, QChar('a'));
    EXPECT_EQ(ClaudeCodeSessionParser::openURL("local_" + sixtyFour)->toString(),
              "claude://code/continue?session=local_" + sixtyFour);
    for (const QString &id : {"local_" + sixtyFour + "a", QString("local_a_b"), QString("LOCAL_abc"), QString("local_"),
                              QString("local_a b")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(ClaudeCodeSessionParser::openURL(id));
        EXPECT_FALSE(ClaudeCodeSessionParser::desktopSession(
            QJsonDocument(QJsonObject{{"sessionId", id}, {"createdAt", ms(now)}}).toJson(), now, {}));
    }
}

// A session is listed only with a positive time, taken from lastActivityAt or else createdAt. A
// transcript written within 60 seconds of now makes it running and moves lastActiveAt to the
// transcript's time; at 61 seconds it is completed. Pending tool permissions make it waiting
// whatever the transcript's age. A cliSessionId that is not a UUID is never looked up. The title
// is trimmed and, when blank, falls back to the last part of cwd, and a missing folder still gives
// "Claude Code".
TEST(ClaudeCodeSessionParserTests, DesktopSessionFieldsAndTheirFallBacks) {
    const Date active = now.addingSeconds(-3600);
    struct Case {
        const char *name;
        QJsonObject fields;
        std::optional<Date> transcript;
        bool listed;
        ClaudeCodeSession::Status status;
        QString title;
        std::optional<QString> folder;
        Date lastActive;
    };
    using S = ClaudeCodeSession::Status;
    const QList<Case> cases{
        {"archived", {{"isArchived", true}, {"createdAt", ms(active)}}, {}, false, S::completed, {}, {}, {}},
        {"not archived",
         {{"isArchived", false}, {"createdAt", ms(active)}},
         {},
         true,
         S::completed,
         "Claude Code",
         {},
         active},
        {"no time at all", {{"title", "t"}}, {}, false, S::completed, {}, {}, {}},
        {"bad lastActivityAt falls back to createdAt",
         {{"lastActivityAt", "1"}, {"createdAt", ms(active)}},
         {},
         true,
         S::completed,
         "Claude Code",
         {},
         active},
        {"zero and negative are no times",
         {{"lastActivityAt", 0}, {"createdAt", -5}},
         {},
         false,
         S::completed,
         {},
         {},
         {}},
        {"transcript 60 s old runs",
         {{"cliSessionId", transcriptID}, {"createdAt", ms(active)}},
         now.addingSeconds(-60),
         true,
         S::running,
         "Claude Code",
         {},
         now.addingSeconds(-60)},
        {"transcript 61 s old is completed",
         {{"cliSessionId", transcriptID}, {"createdAt", ms(active)}},
         now.addingSeconds(-61),
         true,
         S::completed,
         "Claude Code",
         {},
         now.addingSeconds(-61)},
        {"pending permissions wait",
         {{"cliSessionId", transcriptID}, {"createdAt", ms(active)}, {"pendingToolPermissions", QJsonArray{1}}},
         now.addingSeconds(-61),
         true,
         S::waiting,
         "Claude Code",
         {},
         now.addingSeconds(-61)},
        {"a transcript id that is no UUID",
         {{"cliSessionId", "nope"}, {"lastActivityAt", ms(active)}},
         now,
         true,
         S::completed,
         "Claude Code",
         {},
         active},
        {"blank title falls back to the folder",
         {{"title", "   "}, {"originCwd", ""}, {"cwd", "/home/u/work/app"}, {"createdAt", ms(active)}},
         {},
         true,
         S::completed,
         "app",
         QString("app"),
         active},
        {"title trimmed",
         {{"title", "\n Fix it \t"}, {"createdAt", ms(active)}},
         {},
         true,
         S::completed,
         "Fix it",
         {},
         active},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // sessionFile always sets sessionId, so the id and desktop origin are the same in every
        // listed case.
        const auto session =
            ClaudeCodeSessionParser::desktopSession(sessionFile(c.fields), now, transcriptAt(c.transcript));
        ASSERT_EQ(session.has_value(), c.listed);
        if (!session) continue;
        EXPECT_EQ(session->id, "local_abc-1");
        EXPECT_EQ(session->origin, ClaudeCodeSession::Origin(ClaudeCodeSession::DesktopOrigin{"local_abc-1"}));
        EXPECT_EQ(session->status, c.status);
        EXPECT_EQ(session->title, c.title);
        EXPECT_EQ(session->folderName, c.folder);
        EXPECT_EQ(session->lastActiveAt, c.lastActive);
    }
    // A top-level array and text that is not JSON both give no session.
    EXPECT_FALSE(ClaudeCodeSessionParser::desktopSession("[1]", now, {}));
    EXPECT_FALSE(ClaudeCodeSessionParser::desktopSession("not json", now, {}));
}

// A line is kept when it has a pid, a real terminal, and a command that is claude or a path ending
// in claude or claude.exe, or an interpreter whose script is such a path. A -p run is left out, as
// is a name that merely starts with claude.
TEST(ClaudeCodeSessionParserTests, TerminalProcessesAreClaudeCommandsInATerminal) {
    struct Case {
        const char *name;
        QString line;
        bool listed;
    };
    const QList<Case> cases{
        // What Claude Code 2.x from npm looks like on Linux: a native binary (bin/claude.exe)
        // whose command line is just the name it was started by.
        {"npm native binary started from PATH", "18939 pts/1    claude", true},
        {"started by its own path", "7 pts/1 /usr/lib/node_modules/@anthropic-ai/claude-code/bin/claude.exe", true},
        {"an interpreter running the script", "7 pts/1 node /usr/local/bin/claude --resume", true},
        {"macOS terminal name", "7 ttys001 /Users/u/.local/bin/claude", true},
        {"no terminal, Linux", "7 ? claude", false},
        {"no terminal, macOS", "7 ?? claude", false},
        {"a scripted run", "7 pts/1 claude -p hi --output-format json", false},
        {"another program", "7 pts/1 node /usr/bin/codex", false},
        {"a name that only starts with claude", "7 pts/1 claude-helper", false},
        {"too few parts", "7 pts/1", false},
        {"not a process id", "x pts/1 claude", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto processes = ClaudeCodeSessionParser::terminalProcesses(c.line + "\n");
        EXPECT_EQ(processes.size(), c.listed ? 1 : 0);
    }
    // Blank lines are skipped, leading spaces are allowed, and processes come back in input order.
    const auto processes = ClaudeCodeSessionParser::terminalProcesses("\n  12 pts/3 claude\n\n13 pts/4 claude\n");
    ASSERT_EQ(processes.size(), 2);
    EXPECT_EQ(processes[0], (CodexCLIProcess{12, QString("pts/3")}));
    EXPECT_EQ(processes[1], (CodexCLIProcess{13, QString("pts/4")}));
}

// The id is "terminal:" plus the pid, the title is "claude · " plus the last folder name, and the
// session is running as of now. A missing cwd or the root folder gives the bare title "claude" and
// no folder name.
TEST(ClaudeCodeSessionParserTests, TerminalSessionsAreNamedAfterTheirFolder) {
    const CodexCLIProcess process{42, QString("pts/1")};
    const auto named = ClaudeCodeSessionParser::terminalSession(process, QString("/tmp/work/app"), now);
    EXPECT_EQ(named.id, "terminal:42");
    EXPECT_EQ(named.title, QString::fromUtf8("claude · app"));
    EXPECT_EQ(named.folderName, QString("app"));
    EXPECT_EQ(named.lastActiveAt, now);
    EXPECT_EQ(named.status, ClaudeCodeSession::Status::running);
    EXPECT_EQ(named.origin, ClaudeCodeSession::Origin(ClaudeCodeSession::TerminalOrigin{process}));

    for (const auto &cwd : {std::optional<QString>(), std::optional<QString>("/")}) {
        const auto unnamed = ClaudeCodeSessionParser::terminalSession(process, cwd, now);
        EXPECT_EQ(unnamed.title, "claude");
        EXPECT_FALSE(unnamed.folderName);
    }
}
} // namespace
