/*
 * Tests TaskFolderReader's string parsers (session log lines, exit codes, task names, rollout file
 * names, tmux session names) and its folder scans, plus TaskFileAccess's size-bounded reads. Most
 * tests are tables that pair inputs with expected results and run each row under SCOPED_TRACE, so
 * a failure names its row. The scan tests lay out files with TaskFolderFixture and check which
 * files the reader groups or selects. Dates come from the fixture's zone, so a parser using the
 * wrong zone would produce different values.
 */
#include "TaskFolderFixture.h"

#include "BrindleCore/Tasks/TaskFileAccess.h"
#include "BrindleCore/Tasks/TaskFolderReader.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Parsers return the lower-case form, so expectations compare against lowerUUID even when the
// input is upper-case.
const QString upperUUID = "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF";
const QString lowerUUID = upperUUID.toLower();
} // namespace

TEST(TaskFolderReaderTests, SessionLogLinesParseStrictlyInTheReadersZone) {
    const Date start = TaskFolderFixture::at("2025-03-01 10:00:00");
    struct Row {
        QString line;
        std::optional<TaskSessionEntry> entry;
    };
    // Leading spaces and runs of spaces between fields are accepted, and the brief is everything
    // after the single space that follows the mode, so "status  status" keeps its leading space.
    // Rejected are: mode in the wrong case, a missing or empty brief, unpadded or impossible
    // dates, hour 24, a 'T' separator, and a short, braced or three-digit-year field.
    const Row rows[] = {
        {"2025-03-01 10:00:00 " + upperUUID + " sync /tmp/a brief.md",
         TaskSessionEntry{start, lowerUUID, TaskDispatchMode::sync, "/tmp/a brief.md"}},
        {"  2025-03-01 10:00:00  " + lowerUUID + "   resume x",
         TaskSessionEntry{start, lowerUUID, TaskDispatchMode::resume, "x"}},
        {"2025-03-01 10:00:00 " + lowerUUID + " status  status",
         TaskSessionEntry{start, lowerUUID, TaskDispatchMode::status, " status"}},
        {"2025-03-01 10:00:00 " + lowerUUID + " Sync x", std::nullopt},
        {"2025-03-01 10:00:00 " + lowerUUID + " sync", std::nullopt},
        {"2025-03-01 10:00:00 " + lowerUUID + " sync ", std::nullopt},
        {"2025-3-01 10:00:00 " + lowerUUID + " sync x", std::nullopt},
        {"2025-02-30 10:00:00 " + lowerUUID + " sync x", std::nullopt},
        {"2025-03-01 24:00:00 " + lowerUUID + " sync x", std::nullopt},
        {"2025-03-01T10:00:00 " + lowerUUID + " sync x", std::nullopt},
        {"2025-03-01 10:00:00 " + lowerUUID.left(35) + " sync x", std::nullopt},
        {"2025-03-01 10:00:00 {" + lowerUUID + "} sync x", std::nullopt},
        {"025-03-01 10:00:00 " + lowerUUID + " sync x", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line.toStdString());
        const auto entries = TaskFolderReader::sessionEntries(row.line, TaskFolderFixture::zone());
        if (row.entry) {
            // ASSERT rather than EXPECT, so first() is never called on an empty list.
            ASSERT_EQ(entries.size(), 1);
            EXPECT_EQ(entries.first(), *row.entry);
        } else {
            EXPECT_TRUE(entries.isEmpty());
        }
    }
    // Any kind of line break separates lines, and the order is kept.
    const QString a = "2025-03-01 10:00:00 " + lowerUUID + " sync a";
    const QString b = "2025-03-01 10:00:01 " + lowerUUID + " sync b";
    const QString c = "2025-03-01 10:00:02 " + lowerUUID + " sync c";
    // "\r\n", "\n", U+2028 and "\f" all end lines, and the unparsable "junk" line is dropped
    // without affecting its neighbours.
    const auto entries =
        TaskFolderReader::sessionEntries(a + "\r\n\n" + b + QChar(0x2028) + "junk\f" + c, TaskFolderFixture::zone());
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].briefPath, "a");
    EXPECT_EQ(entries[1].briefPath, "b");
    EXPECT_EQ(entries[2].briefPath, "c");
    // A wall time that the zone skips names no moment; a repeated one is the later of the two.
    const QTimeZone berlin("Europe/Berlin");
    // The zone skips 02:30 on that date, so the line yields no entry. The repeated 02:30 in
    // October resolves to the later instant, 01:30 UTC.
    EXPECT_TRUE(TaskFolderReader::sessionEntries("2025-03-30 02:30:00 " + lowerUUID + " sync x", berlin).isEmpty());
    EXPECT_EQ(
        TaskFolderReader::sessionEntries("2025-10-26 02:30:00 " + lowerUUID + " sync x", berlin).first().startedAt,
        *Iso8601::parse(u"2025-10-26T01:30:00Z"));
    // Eight hours ahead of UTC: the same wall time in UTC is eight hours later.
    EXPECT_EQ(TaskFolderReader::sessionEntries(a, QTimeZone::utc()).first().startedAt, start.addingSeconds(8 * 3600));
}

TEST(TaskFolderReaderTests, ExitCodesFromEventsAndRunLogs) {
    struct Row {
        QString text;
        std::optional<qint64> events, runLog;
    };
    // Events: only lines beginning "EXIT_CODE=", after optional whitespace, count, and the last
    // valid one wins, so 3 survives a later "abc", +7 replaces −2, and " 5" is rejected. Values up
    // to the qint64 maximum are accepted and one more is dropped. Run log: "exit code:" in any
    // case, anywhere, with spaces, tabs or a line feed between parts, also last one wins. A later
    // overflowing match leaves −1, and "exitcode" never matches.
    const Row rows[] = {
        {"EXIT_CODE=0", 0, std::nullopt},
        {"EXIT_CODE=3\nEXIT_CODE=abc", 3, std::nullopt},
        {"EXIT_CODE=-2\n \t EXIT_CODE=+7 \t\n", 7, std::nullopt},
        {"EXIT_CODE=4\nEXIT_CODE= 5", 4, std::nullopt},
        {"EXIT_CODE=9223372036854775807", 9223372036854775807LL, std::nullopt},
        {"EXIT_CODE=9223372036854775808", std::nullopt, std::nullopt},
        {"EXIT_CODE=-\nEXIT_CODE=", std::nullopt, std::nullopt},
        {"x EXIT_CODE=1", std::nullopt, std::nullopt},
        {"Exit code: 1\nall good, exit code:0", std::nullopt, 0},
        {"EXIT\t CODE:\n  12 trailing", std::nullopt, 12},
        {"exit code: -1 then exit code: 99999999999999999999", std::nullopt, -1},
        {"exitcode: 1", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(TaskFolderReader::exitCodeFromEventsContents(row.text), row.events);
        EXPECT_EQ(TaskFolderReader::exitCodeFromRunLogContents(row.text), row.runLog);
    }
}

TEST(TaskFolderReaderTests, TaskNamesFromBriefPathsAndRunLogs) {
    // The brief's file name is trimmed, and its last extension and one leading date prefix
    // (yyyyMMdd- or yyyy-MM-dd-) are removed. A trailing slash uses the last folder, and an empty
    // result or a blank path gives none.
    const std::pair<QString, std::optional<QString>> briefs[] = {
        {"  /work/briefs/20250301-Fix the login.md \n", "Fix the login"},
        {"/work/briefs/2025-03-01-Ship it.brief.md", "Ship it.brief"},
        {"/work/briefs/20250301-.md", std::nullopt},
        {"/work/briefs/20250301-20250302-twice.md", "20250302-twice"},
        {"/work/briefs/Plain name/", "Plain name"},
        {"relative.md", "relative"},
        {"   ", std::nullopt},
    };
    for (const auto &[path, name] : briefs) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(TaskFolderReader::taskNameForBriefPath(path), name);
    }

    const QString seventy = QString("x").repeated(70);
    // The title is the first line after the first exact "user" line that is not blank or a
    // warning. Leading '#', the 续派 prefix with either colon, and surrounding spaces and colons are
    // stripped, and lines left empty are skipped. The result is cut to 60 characters counted as
    // user-perceived characters.
    const std::pair<QString, std::optional<QString>> runLogs[] = {
        {"codex\nuser\nwarning: slow\n\t## 续派：  Title here ：\nnext", "Title here"},
        {"user\n# 续派:Ascii colon", "Ascii colon"},
        {"user\n\n#\n续派：\n  second line  \n", "second line"},
        {"no user line\nTitle", std::nullopt},
        {"users\nTitle", std::nullopt},
        {"user\nwarning: only warnings", std::nullopt},
        {"user\n" + seventy, seventy.left(60)},
        {"user\nfirst\nuser\nsecond", "first"},
        // Sixty user-perceived characters, each of two code points.
        {"user\n" + QString("e\u0301").repeated(61), QString("e\u0301").repeated(60)},
    };
    for (const auto &[log, name] : runLogs) {
        SCOPED_TRACE(log.toStdString());
        EXPECT_EQ(TaskFolderReader::taskNameForRunLogContents(log), name);
    }
}

TEST(TaskFolderReaderTests, RolloutNamesAndTmuxSessionNames) {
    // The UUID comes from a base name "rollout-", an optional timestamp, the UUID and ".jsonl",
    // and is lower-cased. Another prefix or an extra character before the extension gives none.
    EXPECT_EQ(
        TaskFolderReader::sessionUUIDFromRolloutFilename("/x/rollout-2025-03-01T10-00-00-" + upperUUID + ".jsonl"),
        lowerUUID);
    EXPECT_EQ(TaskFolderReader::sessionUUIDFromRolloutFilename("rollout-" + lowerUUID + ".jsonl"), lowerUUID);
    EXPECT_FALSE(
        TaskFolderReader::sessionUUIDFromRolloutFilename("session-2025-03-01T10-00-00-" + lowerUUID + ".jsonl"));
    EXPECT_FALSE(
        TaskFolderReader::sessionUUIDFromRolloutFilename("rollout-2025-03-01T10-00-00-" + lowerUUID + "x.jsonl"));

    // The dispatch tool's name: SHA-1 of the path and a line feed, first four bytes.
    EXPECT_EQ(TaskFolderReader::tmuxSessionName("/home/u/Projects/larkfold"), "codex-task-14460afd");
    // The path is normalized before hashing: a trailing slash, "." and empty components, and ".."
    // all resolve to the same name, while a different folder gives a different one.
    EXPECT_EQ(TaskFolderReader::tmuxSessionName("/home/u/Projects/larkfold/"), "codex-task-14460afd");
    EXPECT_EQ(TaskFolderReader::tmuxSessionName("/home/u/./Projects//larkfold/."), "codex-task-14460afd");
    EXPECT_EQ(TaskFolderReader::tmuxSessionName("/home/u/Projects/apps/../larkfold"), "codex-task-14460afd");
    EXPECT_NE(TaskFolderReader::tmuxSessionName("/home/u/Projects/larkfold2"), "codex-task-14460afd");
}

// Only regular, non-hidden files named with a valid 15-character stamp, a hyphen and a known
// suffix are grouped. The unknown notes suffix, a short stamp, month 13, a leading dot, a
// sixteenth character that is not a hyphen, a directory and a symlink are all skipped.
TEST(TaskFolderReaderTests, RecordFilesAreGroupedByStamp) {
    TaskFolderFixture folder;
    const Date modified = TaskFolderFixture::at("2025-03-01 10:05:00");
    folder.write("20250301-100000-events.jsonl", "{}", modified);
    folder.write("20250301-100000-run.log", "log", modified.addingSeconds(5));
    folder.write("20250301-100000-notes.txt", "ignored");
    folder.write("20250301-100000-x-last-message.md", "message");
    folder.write("20250301-110000-events.brief", "/b.md");
    folder.write("2025031-110000-run.log", "short stamp");
    folder.write("20251301-110000-run.log", "no such month");
    folder.write(".20250301-120000-run.log", "hidden");
    folder.write("20250301-1200000-run.log", "sixteenth character is not a hyphen");
    QDir().mkpath(folder.tasksDirectory() + "/20250301-130000-run.log");
    ASSERT_EQ(
        ::symlink("20250301-100000-run.log", QFile::encodeName(folder.tasksDirectory() + "/20250301-140000-run.log")),
        0);

    auto records = folder.reader().archiveRecords();
    // No order is assumed for archiveRecords, so the test sorts by id first.
    std::sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    ASSERT_EQ(records.size(), 2);
    const auto &first = records[0];
    EXPECT_EQ(first.id, "20250301-100000");
    EXPECT_EQ(first.startedAt, TaskFolderFixture::at("2025-03-01 10:00:00"));
    EXPECT_EQ(first.eventsPath, folder.tasksDirectory() + "/20250301-100000-events.jsonl");
    EXPECT_EQ(first.eventsModificationDate, modified);
    EXPECT_EQ(first.runLogModificationDate, modified.addingSeconds(5));
    // Log activity is the later of the events and run-log modification times, here the run log's,
    // 5 s later.
    EXPECT_EQ(first.lastLogActivityAt(), modified.addingSeconds(5));
    EXPECT_EQ(first.lastMessagePath, folder.tasksDirectory() + "/20250301-100000-x-last-message.md");
    EXPECT_FALSE(first.briefPath);
    EXPECT_EQ(records[1].id, "20250301-110000");
    EXPECT_TRUE(records[1].briefPath);
    // A record made only of a brief file has no log activity.
    EXPECT_FALSE(records[1].lastLogActivityAt());

    // A missing task folder yields no records rather than an error.
    EXPECT_TRUE(
        TaskFolderReader(folder.root() + "/missing", "", "", TaskFolderFixture::zone(), [](auto &) { return false; })
            .archiveRecords()
            .isEmpty());
}

TEST(TaskFolderReaderTests, RolloutCandidatesLieWithinTheWindowOfSomeEventsFile) {
    TaskFolderFixture folder;
    const Date events = TaskFolderFixture::at("2025-03-01 10:10:00");
    const auto rollout = [&](const QString &folderPath, Date fileDate, int n, Date modified) {
        return folder.writeAt("codex/sessions/" + folderPath + "/rollout-" + TaskFolderFixture::rolloutTime(fileDate) +
                                  '-' + TaskFolderFixture::uuid(n) + ".jsonl",
                              "{}", modified);
    };
    // The events time is 10:10. A rollout modified 600 s after it is kept and one modified 601 s
    // before it is dropped. Files in a hidden folder, with a .json extension, or without the
    // "rollout-" prefix are never candidates.
    const QString near = rollout("2025/03/01", events, 1, events.addingSeconds(600));
    rollout("2025/03/01", events, 2, events.addingSeconds(-601));
    rollout(".hidden", events, 3, events);
    const QString noDate =
        folder.writeAt("codex/sessions/rollout-" + TaskFolderFixture::uuid(4) + ".jsonl", "{}", events);
    folder.writeAt("codex/sessions/rollout-" + TaskFolderFixture::uuid(5) + ".json", "{}", events);
    folder.writeAt("codex/sessions/other-" + TaskFolderFixture::uuid(6) + ".jsonl", "{}", events);

    const auto reader = folder.reader();
    // With no events times there is no window, so nothing qualifies.
    EXPECT_TRUE(reader.rolloutCandidates({}).isEmpty());
    const auto candidates = reader.rolloutCandidates({TaskFolderFixture::at("2025-01-01 00:00:00"), events});
    ASSERT_EQ(candidates.size(), 2);
    // A name without a timestamp is still a candidate, with no name date. Here the two come in
    // order of modification time.
    EXPECT_EQ(candidates[0],
              (TaskFolderReader::RolloutCandidate{noDate, events, std::nullopt, TaskFolderFixture::uuid(4)}));
    EXPECT_EQ(candidates[1], (TaskFolderReader::RolloutCandidate{near, events.addingSeconds(600), events,
                                                                 TaskFolderFixture::uuid(1)}));
}

TEST(TaskFolderReaderTests, ReadsAreBoundedToTheirWindow) {
    TaskFolderFixture folder;
    const QByteArray cutLine = "2025-03-01 09:00:00 " + lowerUUID.toUtf8() + " sync first.md\n";
    const QByteArray lastLine = "2025-03-01 10:00:00 " + lowerUUID.toUtf8() + " sync last.md\n";
    // A log whose last `windowStart` bytes begin with `cutLine`, after older lines.
    const auto logWithTail = [&](qsizetype tailSize) {
        // One byte goes to the line feed after the filler, so the last tailSize bytes begin
        // exactly at cutLine.
        const qsizetype filler = tailSize - cutLine.size() - lastLine.size() - 1;
        return QByteArray("older line\n") + cutLine + QByteArray(filler, 'y') + '\n' + lastLine;
    };
    const struct {
        qsizetype tailSize;
        QStringList briefs;
    } rows[] = {{TaskFileAccess::readLimit, {"first.md", "last.md"}}, {TaskFileAccess::readLimit + 1, {"last.md"}}};
    for (const auto &row : rows) {
        const auto text = TaskFileAccess::readTail(folder.write("sessions.log", logWithTail(row.tailSize)));
        ASSERT_TRUE(text);
        // The tail is always readLimit bytes once re-encoded as UTF-8, whichever row is used.
        EXPECT_EQ(text->toUtf8().size(), TaskFileAccess::readLimit);
        QStringList briefs;
        for (const auto &entry : TaskFolderReader::sessionEntries(*text, TaskFolderFixture::zone()))
            briefs.append(entry.briefPath);
        EXPECT_EQ(briefs, row.briefs);
    }

    // A character cut at the window's start is replaced, not dropped silently with its line.
    const QByteArray wide = "\xe4\xb8\xad"; // 中
    // The window is exactly the 'a' bytes, so no part of the three-byte character is included and
    // the result is readLimit characters.
    folder.write("tail", QByteArray(TaskFileAccess::readLimit, 'a').prepend(wide));
    EXPECT_EQ(TaskFileAccess::readTail(folder.tasksDirectory() + "/tail")->size(), TaskFileAccess::readLimit);
    // One 'a' fewer puts the character's last byte into the window, and that byte decodes as
    // U+FFFD.
    folder.write("tail2", QByteArray(TaskFileAccess::readLimit - 1, 'a').prepend(wide));
    EXPECT_TRUE(TaskFileAccess::readTail(folder.tasksDirectory() + "/tail2")->startsWith(QChar(0xFFFD)));
    // readHead keeps a character at the start whole and stops at the limit, so "beyond" is never
    // read.
    folder.write("head", wide + QByteArray(TaskFileAccess::readLimit, 'b') + "beyond");
    const auto head = TaskFileAccess::readHead(folder.tasksDirectory() + "/head");
    EXPECT_TRUE(head->startsWith(QString::fromUtf8(wide)));
    EXPECT_FALSE(head->contains("beyond"));
    // A missing file and a directory both give no text.
    EXPECT_FALSE(TaskFileAccess::readHead(folder.tasksDirectory() + "/missing"));
    EXPECT_FALSE(TaskFileAccess::readTail(folder.tasksDirectory()));
}
