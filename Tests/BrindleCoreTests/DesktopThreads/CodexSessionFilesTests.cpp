/*
 * Exercises the helpers that read session files: recognising a supported session-meta line and
 * building a snapshot from it, folding turn events into an activity summary and status, reading
 * the time in a rollout file name, choosing display names, reading index titles, reading a bounded
 * first line and spotting a turn start in a byte window. Most tests are tables of named cases run
 * under SCOPED_TRACE, so a failure names its case. Lines come from SessionFixtures, whose metaLine
 * defaults describe a supported desktop session. File-based tests write into a TemporaryHome, and
 * CountingReader records the bytes each read returns.
 */
#include "BrindleCore/DesktopThreads/CodexSessionFiles.h"
#include "SessionFixtures.h"
#include "TemporaryHome.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace CodexSessionFiles;
using namespace SessionFixtures;

namespace {

// Fallback time: when no event carries a usable time, folding falls back to this, as the non-ISO
// timestamp case below shows.
const Date modified = at("2025-03-07T11:00:00Z");

// Folds the lines in order into a fresh summary, copies it out when asked, and returns the status
// of a snapshot built from the default desktop meta line, so only the folded events decide the
// status.
CodexDesktopThreadStatus statusAfter(const QList<QByteArray> &lines, ActivitySummary *out = nullptr) {
    // Fixture lines end in a line feed, and the loop strips one so each line is folded without it.
    ActivitySummary summary;
    for (const QByteArray &line : lines)
        fold(QByteArray(line).chopped(line.endsWith('\n') ? 1 : 0), summary, modified);
    if (out) *out = summary;
    // The default meta line is supported, which the dereference below depends on; trimming drops
    // its line feed.
    const auto payload = supportedSessionMeta(QString::fromUtf8(metaLine()).trimmed());
    return makeSnapshot(*payload, "rollout-x.jsonl", modified, summary, QTimeZone::utc()).status;
}

} // namespace

// A line is supported only with type session_meta, an object payload, a non-blank string id and an
// originator that matches exactly, with case and padding counting. The desktop originator may have
// any source, while the terminal originator needs source cli or vscode. Members the parser knows
// must have the right type; unknown ones may have any type or be null. createdByCLI is true only
// for the terminal originator.
TEST(CodexSessionFilesTests, OnlyDesktopAndTerminalSessionsWithAnIdAreSupported) {
    const struct {
        const char *name;
        QByteArray line;
        bool supported;
        bool createdByCLI;
    } cases[] = {
        {"desktop", metaLine(), true, false},
        {"terminal", metaLine({{"originator", "codex-tui"}, {"source", "cli"}}), true, true},
        // Written by the terminal interface's own background app-server.
        {"terminal through its app-server", metaLine({{"originator", "codex-tui"}, {"source", "vscode"}}), true, true},
        {"terminal from elsewhere", metaLine({{"originator", "codex-tui"}, {"source", "exec"}}), false, false},
        {"terminal without source", metaLine({{"originator", "codex-tui"}}), false, false},
        {"desktop with any source", metaLine({{"source", "exec"}}), true, false},
        {"other originator", metaLine({{"originator", "codex_cli_rs"}}), false, false},
        {"originator in other case", metaLine({{"originator", "Codex_Work_Desktop"}}), false, false},
        {"originator padded", metaLine({{"originator", " codex_work_desktop"}}), false, false},
        {"no originator", metaLine({{"originator", QJsonValue::Null}}), false, false},
        {"blank id", metaLine({{"id", "  \n"}}), false, false},
        {"no id", metaLine({{"id", QJsonValue::Null}}), false, false},
        {"source as an object", metaLine({{"source", QJsonObject{{"subagent", "review"}}}}), false, false},
        {"id as a number", metaLine({{"id", 7}}), false, false},
        {"thread source as a boolean", metaLine({{"thread_source", true}}), false, false},
        {"unlisted member of any type", metaLine({{"git", QJsonArray{1, 2}}}), true, false},
        {"null member", R"({"type":"session_meta","payload":{"originator":"codex_work_desktop","id":"a","cwd":null}})",
         true, false},
        {"other type", R"({"type":"turn_context","payload":{"originator":"codex_work_desktop","id":"a"}})", false,
         false},
        {"no payload", R"({"type":"session_meta"})", false, false},
        {"payload as text", R"({"type":"session_meta","payload":"x"})", false, false},
        {"type as a number", R"({"type":1,"payload":{"originator":"codex_work_desktop","id":"a"}})", false, false},
        {"array", R"([{"type":"session_meta"}])", false, false},
        {"not JSON", "session_meta", false, false},
    };
    // A null override makes metaLine remove the member, so the "no ..." cases have it missing
    // rather than null; the "null member" case writes a real null by hand.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto payload = supportedSessionMeta(QString::fromUtf8(c.line).trimmed());
        // ASSERT ends the whole test at the first case whose support is wrong, so later cases are
        // not reported.
        ASSERT_EQ(payload.has_value(), c.supported);
        // makeSnapshot needs a payload, so unsupported cases stop at the support check.
        if (!payload) continue;
        EXPECT_EQ(makeSnapshot(*payload, "rollout-x.jsonl", modified, {}, QTimeZone::utc()).createdByCLI,
                  c.createdByCLI);
    }
}

// The id is trimmed, a parent id of only spaces becomes none, and a thread_source of subagent sets
// the source; the second check trims a padded parent from " p1 " to "p1".
TEST(CodexSessionFilesTests, IdsAreTrimmedAndABlankParentIsNoParent) {
    const auto payload = supportedSessionMeta(
        QString::fromUtf8(metaLine({{"id", "  abc \n"}, {"parent_thread_id", "   "}, {"thread_source", "subagent"}})));
    ASSERT_TRUE(payload);
    const auto snapshot = makeSnapshot(*payload, "rollout-x.jsonl", modified, {}, QTimeZone::utc());
    EXPECT_EQ(snapshot.id, "abc");
    EXPECT_EQ(snapshot.parentThreadID, std::nullopt);
    EXPECT_EQ(snapshot.source, CodexDesktopThreadSource::subagent);

    const auto child = supportedSessionMeta(QString::fromUtf8(metaLine({{"parent_thread_id", " p1 "}})));
    EXPECT_EQ(makeSnapshot(*child, "rollout-x.jsonl", modified, {}, QTimeZone::utc()).parentThreadID, "p1");
}

// Status follows the latest started turn: a start makes it running, an end naming that turn or
// naming no turn makes it ended, and an end naming another turn changes nothing. With no start
// seen, an end naming a turn leaves it unknown while an end without a turn id gives ended. A start
// without a turn id or with a non-numeric started_at is ignored, as is an end whose turn_id is a
// number, but an empty-string id still counts as a start. The event type is matched after JSON
// unescaping.
TEST(CodexSessionFilesTests, TurnEventsFoldIntoTheThreadsStatus) {
    using S = CodexDesktopThreadStatus;
    // Every line shares this time; only the order and kind of events matter here.
    const QString t = "2025-03-07T10:00:00Z";
    const struct {
        const char *name;
        QList<QByteArray> lines;
        S status;
    } cases[] = {
        {"nothing", {}, S::unknown},
        {"other events only", {otherLine(t), metaLine()}, S::unknown},
        {"started", {startedLine("t1", t)}, S::running},
        {"started and completed", {startedLine("t1", t), completeLine("t1", t)}, S::ended},
        {"a new turn", {startedLine("t1", t), completeLine("t1", t), startedLine("t2", t)}, S::running},
        {"an older turn aborted",
         {startedLine("t1", t), completeLine("t1", t), startedLine("t2", t), abortedLine("t1", t)},
         S::running},
        {"an abort without turn",
         {startedLine("t1", t), completeLine("t1", t), startedLine("t2", t), abortedLine("t1", t),
          abortedLine(std::nullopt, t)},
         S::ended},
        {"an end of a turn never started", {completeLine("t9", t)}, S::unknown},
        {"an end without turn alone", {completeLine(std::nullopt, t)}, S::ended},
        {"a start without turn",
         {R"({"timestamp":"2025-03-07T10:00:00Z","payload":{"type":"task_started"}})"},
         S::unknown},
        {"a blank turn id", {startedLine("", t)}, S::running},
        {"a start never ended replaced",
         {startedLine("t1", t), startedLine("t2", t), completeLine("t1", t)},
         S::running},
        {"a start with started_at as text",
         {R"({"payload":{"type":"task_started","turn_id":"t1","started_at":"1741341600"}})"},
         S::unknown},
        {"a start with started_at as a boolean",
         {R"({"payload":{"type":"task_started","turn_id":"t1","started_at":true}})"},
         S::unknown},
        {"a turn id as a number", {R"({"payload":{"type":"task_complete","turn_id":1}})"}, S::unknown},
        {"an escaped type", {R"({"payload":{"type":"task\u005fstarted","turn_id":"t1"}})"}, S::running},
        {"a type spelt with escapes in capitals",
         {R"({"payload":{"type":"task\u005Fst\u0061rted","turn_id":"t1","out":"\u001b[0m"}})"},
         S::running},
        {"a payload of another type", {R"({"payload":["task_started"]})"}, S::unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusAfter(c.lines), c.status);
    }
}

// A start takes its time from a numeric started_at, else its timestamp, else the file's
// modification time. An end always uses its timestamp and ignores started_at, and lastActiveAt
// keeps the latest event time.
TEST(CodexSessionFilesTests, EventTimesComeFromStartedAtThenTimestampThenTheModificationTime) {
    ActivitySummary summary;
    // statusAfter folds into a fresh summary on each call and overwrites summary, so each check
    // sees only its own lines.
    statusAfter({startedLine("t1", "2025-03-07T10:00:00Z", 1741341000.5)}, &summary);
    EXPECT_EQ(summary.latestTurnStartedAt, Date::fromSecondsSince1970(1741341000.5));
    EXPECT_EQ(summary.lastActiveAt, Date::fromSecondsSince1970(1741341000.5));

    // An end always takes its timestamp, and the latest event time wins.
    statusAfter(
        {startedLine("t1", "2025-03-07T10:00:00Z", 1741341000),
         R"({"timestamp":"2025-03-07T10:30:00.123Z","payload":{"type":"task_complete","turn_id":"t1","started_at":5}})"},
        &summary);
    // The end's timestamp becomes lastActiveAt as the latest event time, while its started_at of 5
    // leaves latestTurnStartedAt at the start's value.
    EXPECT_EQ(summary.lastActiveAt, at("2025-03-07T10:30:00.123Z"));
    EXPECT_EQ(summary.latestTurnStartedAt, Date::fromSecondsSince1970(1741341000));

    const std::pair<const char *, Date> stamps[] = {
        {"2025-03-07T10:00:00.123Z", at("2025-03-07T10:00:00.123Z")},
        {"2025-03-07T10:00:00Z", at("2025-03-07T10:00:00Z")},
        {"07/03/2025", modified},
    };
    for (const auto &[stamp, expected] : stamps) {
        SCOPED_TRACE(stamp);
        // These starts have no started_at, so the timestamp is parsed with or without a fraction;
        // text that is not ISO 8601 falls back to modified.
        statusAfter({startedLine("t1", stamp)}, &summary);
        EXPECT_EQ(summary.latestTurnStartedAt, expected);
    }
    // An end with no timestamp also falls back to the modification time.
    statusAfter({R"({"payload":{"type":"task_complete"}})"}, &summary);
    EXPECT_EQ(summary.lastActiveAt, modified);
}

// A name must be rollout-, then the date, T and the time with dashes, each field two digits and
// the year four, then optionally a dash and a suffix, then .jsonl. The time is read as local time
// in the given zone, so at UTC+8 10:20:30 in the name is 02:20:30Z. Impossible dates such as month
// 13 or February 30, a space for T, colons, a one-digit second or another prefix give none.
TEST(CodexSessionFilesTests, TheFileNameTimeIsReadStrictlyInTheGivenZone) {
    const QTimeZone shanghai(8 * 3600);
    const std::pair<const char *, std::optional<Date>> cases[] = {
        {"rollout-2025-03-07T10-20-30-019a.jsonl", at("2025-03-07T02:20:30Z")},
        {"rollout-2025-03-07T10-20-30.jsonl", at("2025-03-07T02:20:30Z")},
        {"rollout-2025-03-07T10-20-3.jsonl", std::nullopt},
        {"rollout-2025-13-07T10-20-30-x.jsonl", std::nullopt},
        {"rollout-2025-02-30T10-20-30-x.jsonl", std::nullopt},
        {"rollout-2025-03-07 10-20-30-x.jsonl", std::nullopt},
        {"rollout-2025-03-07T10:20:30-x.jsonl", std::nullopt},
        {"session-2025-03-07T10-20-30-x.jsonl", std::nullopt},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rolloutFilenameDate(name, shanghai), expected);
    }
}

// For a user thread the name is the last folder of the trimmed, normalised cwd, so a trailing
// slash or sub/.. changes nothing and the nickname is ignored; a root, blank or missing cwd gives
// the fallback name. For a subagent, a trimmed non-blank nickname and the file name of agentPath
// are joined by a separator when both exist and either is used alone otherwise; when neither
// yields text the cwd rule applies.
TEST(CodexSessionFilesTests, DisplayNamesComeFromTheFolderOrTheAgent) {
    using Src = CodexDesktopThreadSource;
    const std::optional<QString> none;
    const struct {
        Src source;
        std::optional<QString> cwd, nickname, agentPath;
        QString expected;
    } cases[] = {
        {Src::user, "/Users/me/work/app/", none, none, "app"},
        {Src::user, " /Users/me/work/app/sub/.. ", "Scout", none, "app"},
        {Src::user, "/", none, none, "Codex"},
        {Src::user, "   ", none, none, "Codex"},
        {Src::user, none, none, none, "Codex"},
        {Src::subagent, "/w/app", "Scout", "/x/agents/reviewer.md", QString::fromUtf8("Scout \u00B7 reviewer.md")},
        {Src::subagent, "/w/app", " Scout ", none, "Scout"},
        {Src::subagent, "/w/app", none, "/x/agents/reviewer.md", "reviewer.md"},
        {Src::subagent, "/w/app", "  ", "/", "app"},
        {Src::subagent, none, "  ", "/", "Codex"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(displayName(c.source, c.cwd, c.nickname, c.agentPath), c.expected);
    }
}

// Titles come from session_index.jsonl under the given folder, keyed by the id as written, so " d
// " keeps its spaces. A later line replaces an earlier title for the same id but a blank name does
// not, so "a" ends as the trimmed "Second". Lines with a non-string or missing thread_name, empty
// lines and text that is not JSON are skipped, and extra members such as updated_at do not matter.
TEST(CodexSessionFilesTests, IndexTitlesTakeTheLaterLineAndSkipBadOnes) {
    TemporaryHome home;
    const QString codex = home.path() + "/.codex";
    home.writeFile(".codex/session_index.jsonl", "{\"id\":\"a\",\"thread_name\":\"First\"}\n"
                                                 "\n"
                                                 "{\"id\":\"a\",\"thread_name\":\"  Second \"}\n"
                                                 "{\"id\":\"a\",\"thread_name\":\"  \"}\n"
                                                 "{\"id\":\"b\",\"thread_name\":7}\n"
                                                 "{\"id\":\"c\"}\n"
                                                 "not json\n"
                                                 "{\"id\":\" d \",\"thread_name\":\"Dee\",\"updated_at\":1}");
    const QHash<QString, QString> expected{{"a", "Second"}, {" d ", "Dee"}};
    EXPECT_EQ(sessionTitles(codex), expected);

    // One invalid UTF-8 byte anywhere makes the whole file give no titles, even for the valid line
    // before it; a missing folder also gives none.
    home.writeFile(".codex/session_index.jsonl", "{\"id\":\"a\",\"thread_name\":\"Caf\xC3\xA9\"}\n\xFF\n");
    EXPECT_TRUE(sessionTitles(codex).isEmpty());
    EXPECT_TRUE(sessionTitles(home.path() + "/missing").isEmpty());
}

// firstLine reads from the start of the file in pieces until a line feed, the end of the file or
// the 65536-byte bound, and stops after the piece holding the line feed. A carriage return before
// the line feed is dropped, an empty file or a lone line feed gives none, and a longer line is cut
// at the bound. In the 9005-byte "across pieces" file the line feed sits at offset 5000 and
// reading stops after 8192 bytes; the 9-byte "short" file is read whole.
TEST(CodexSessionFilesTests, TheFirstLineIsReadInPiecesAndCutAfterItsBound) {
    TemporaryHome home;
    // One reader serves every case; its counts are kept per path, and each case writes its own
    // file named after the case.
    CountingReader reader;
    const struct {
        const char *name;
        QByteArray contents;
        std::optional<QString> line;
        qint64 bytesRead;
    } cases[] = {
        {"short", "abc\r\nrest", "abc", 9},
        {"no line feed", "abc", "abc", 3},
        {"empty", "", std::nullopt, 0},
        {"line break only", "\n", std::nullopt, 1},
        {"across pieces", QByteArray(5000, 'a') + "\nrest" + QByteArray(4000, 'b'), QString(5000, 'a'), 8192},
        {"past the bound", QByteArray(70000, 'a') + "\n", QString(65536, 'a'), 65536},
        {"invalid bytes",
         "a\xFF"
         "b\n",
         QString::fromUtf8("a\xEF\xBF\xBD"
                           "b"),
         4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.writeFile(QString::fromLatin1(c.name), c.contents);
        auto file = reader.open(path);
        ASSERT_TRUE(file);
        // Invalid UTF-8 still yields a line rather than none, and all 4 bytes of that file are
        // read.
        EXPECT_EQ(firstLine(*file), c.line);
        // bytes counts only data that reads through the wrapped file actually returned.
        EXPECT_EQ(reader.bytes(path), c.bytesRead);
    }
}

// containsTaskStarted reports whether any line is a task_started event whose turn id is not blank
// after trimming; escaped types count, and so does a last line without its line feed. With
// skippingFirstLine everything up to the first line feed is ignored, so a start there is missed,
// while later lines still count even when the first line is empty. Unlike folding, which treats an
// empty-string turn id as a start, a blank id here gives false.
TEST(CodexSessionFilesTests, AWindowHoldsATurnStartOnlyWithANonBlankTurnId) {
    const QByteArray start = startedLine("t1", "2025-03-07T10:00:00Z");
    const struct {
        const char *name;
        QByteArray bytes;
        bool skippingFirstLine;
        bool expected;
    } cases[] = {
        {"a start", otherLine("x") + start, false, true},
        {"a start as the skipped first line", start + otherLine("x"), true, false},
        {"a start after empty lines and a skipped one", "\n\n" + otherLine("x") + start, true, true},
        {"a blank turn id", startedLine("  ", "2025-03-07T10:00:00Z"), false, false},
        {"no turn id", R"({"payload":{"type":"task_started"}})", false, false},
        {"an escaped start", R"({"payload":{"type":"task\u005fstarted","turn_id":"t"}})", false, true},
        {"a start without its line feed", start.chopped(1), false, true},
        {"other events", otherLine("x") + completeLine("t1", "x"), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(containsTaskStarted(c.bytes, c.skippingFirstLine), c.expected);
    }
}
