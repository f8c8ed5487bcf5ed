#include "TaskFolderFixture.h"

#include "BrindleCore/Tasks/TaskArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
const Date T = TaskFolderFixture::at("2025-03-01 10:00:00");
const QString recordID = "20250301-100000";

QStringList namesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void appendTo(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}
} // namespace

TEST(TaskArchiveTests, MovesTheFourRecordFilesAndNothingElse) {
    TaskFolderFixture folder;
    for (const auto suffix : TaskArchive::recordSuffixes)
        folder.write(recordID + suffix.toString(), suffix.toUtf8());
    folder.write(recordID + "-x-run.log", "counted by the reader, not archived");
    folder.write("20250301-110000-events.brief", "/b.md");

    EXPECT_TRUE(TaskArchive::archiveRecord(recordID, folder.tasksDirectory()));
    const QString archived = folder.tasksDirectory() + "/archived";
    EXPECT_EQ(namesIn(archived), (QStringList{recordID + "-events.brief", recordID + "-events.jsonl",
                                              recordID + "-last-message.md", recordID + "-run.log"}));
    EXPECT_EQ(folder.read("archived/" + recordID + "-run.log"), "-run.log");
    EXPECT_TRUE(QFile::exists(folder.tasksDirectory() + '/' + recordID + "-x-run.log"));

    // A record of a brief file alone is archived by it; nothing of a record that is gone.
    EXPECT_TRUE(TaskArchive::archiveRecord("20250301-110000", folder.tasksDirectory()));
    EXPECT_FALSE(TaskArchive::archiveRecord("20250301-120000", folder.tasksDirectory()));
    // A lone line's id, or anything else that is not a stamp, moves nothing and makes no folder.
    TaskFolderFixture other;
    other.write("session-1740794400-0-run.log", "x");
    for (const QString id : {"session-1740794400-0", "../../etc/pass", "20250301-1000000", ""})
        EXPECT_FALSE(TaskArchive::archiveRecord(id, other.tasksDirectory())) << id.toStdString();
    EXPECT_FALSE(QFileInfo::exists(other.tasksDirectory() + "/archived"));
}

TEST(TaskArchiveTests, NeverOverwritesAnArchivedNamesake) {
    TaskFolderFixture folder;
    folder.write(recordID + "-events.jsonl", "EXIT_CODE=0", T.addingSeconds(60));
    folder.write(recordID + "-run.log", "exit code: 0", T.addingSeconds(60));
    folder.write("archived/" + recordID + "-run.log", "older run");

    EXPECT_TRUE(TaskArchive::archiveRecord(recordID, folder.tasksDirectory()));
    EXPECT_EQ(folder.read("archived/" + recordID + "-run.log"), "older run");
    EXPECT_EQ(folder.read(recordID + "-run.log"), "exit code: 0");
    EXPECT_EQ(folder.read("archived/" + recordID + "-events.jsonl"), "EXIT_CODE=0");
    // The record shows again from what stayed.
    const auto snapshots = folder.reader().snapshots(T.addingSeconds(99999));
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_EQ(snapshots[0].id, recordID);
    EXPECT_EQ(snapshots[0].status, TaskExecutionStatus::done);
}

// Another process may put a file at the destination at any moment; a check made before the move
// cannot see it, so the move itself must refuse to replace it.
TEST(TaskArchiveTests, AFileArrivingAtTheDestinationDuringTheMoveIsKept) {
    TaskFolderFixture folder;
    folder.write(recordID + "-run.log", "ours");
    TaskArchiveHooks hooks;
    hooks.beforeMove = [](const QString &destination) {
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs");
    };
    EXPECT_FALSE(TaskArchive::archiveRecord(recordID, folder.tasksDirectory(), hooks));
    EXPECT_EQ(folder.read("archived/" + recordID + "-run.log"), "theirs");
    EXPECT_EQ(folder.read(recordID + "-run.log"), "ours");
}

TEST(TaskArchiveTests, ClearingMovesDoneAndInterruptedRecordsAndOldLoneLines) {
    TaskFolderFixture folder;
    const Date now = T.addingSeconds(5 * 3600);
    folder.write("20250301-100000-run.log", "exit code: 0", T.addingSeconds(60));   // done
    folder.write("20250301-110000-run.log", "working", T.addingSeconds(3660));      // interrupted
    folder.write("20250301-120000-run.log", "exit code: 2", T.addingSeconds(7260)); // failed
    folder.write("20250301-130000-run.log", "working", now.addingSeconds(-10));     // running
    const QString oldLine =
        TaskFolderFixture::logLine(T.addingSeconds(-7200), TaskFolderFixture::uuid(1), "sync", "a.md");
    const QString youngLine =
        TaskFolderFixture::logLine(now.addingSeconds(-60), TaskFolderFixture::uuid(2), "sync", "b.md");
    folder.writeLog({oldLine, youngLine});

    const auto reader = folder.reader();
    const auto snapshots = reader.snapshots(now);
    ASSERT_EQ(snapshots.size(), 6);
    const auto moved =
        TaskArchive::archiveCompletedRecords(folder.tasksDirectory(), snapshots, TaskFolderFixture::zone());
    EXPECT_EQ(moved, (QSet<QString>{"20250301-100000", "20250301-110000"}));
    EXPECT_EQ(namesIn(folder.tasksDirectory() + "/archived"),
              (QStringList{"20250301-100000-run.log", "20250301-110000-run.log"}));
    // The failed lone line goes; the starting task's line stays.
    EXPECT_EQ(folder.read("sessions.log"), (youngLine + '\n').toUtf8());
    QStringList left;
    for (const auto &snapshot : reader.snapshots(now))
        left.append(snapshot.id);
    EXPECT_EQ(left, (QStringList{QString("session-%1-0").arg(qint64(now.secondsSince1970) - 60), "20250301-130000",
                                 "20250301-120000"}));
}

// Each record takes its session from a log line; left behind when the record is archived, the
// line is read again as a lone task, which always shows as failed.
TEST(TaskArchiveTests, ArchivedRecordsTakeTheirLogLinesAndNothingComesBack) {
    TaskFolderFixture folder;
    const Date now = T.addingSeconds(5 * 3600);
    struct Record {
        double startAfterT;
        QByteArray runLog;
        Date changed;
    };
    const QList<Record> records = {
        {0, "exit code: 0", T.addingSeconds(60)},        // done
        {3600, "working", T.addingSeconds(3660)},        // interrupted
        {7200, "exit code: 1", T.addingSeconds(7260)},   // failed
        {10800, "exit code: 0", T.addingSeconds(10860)}, // done, but cannot leave whole
        {17700, "working", now.addingSeconds(-10)},      // running
    };
    QStringList lines;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Date start = T.addingSeconds(records[i].startAfterT);
        folder.write(TaskFolderFixture::stamp(start) + "-run.log", records[i].runLog, records[i].changed);
        lines.append(
            TaskFolderFixture::logLine(start.addingSeconds(2), TaskFolderFixture::uuid(int(i) + 1), "sync", "t.md"));
    }
    folder.write("archived/20250301-130000-run.log", "an earlier run of that name");
    folder.write("20250301-130000-events.brief", "/b.md");
    folder.writeLog(lines);
    const auto reader = folder.reader();
    const auto listed = [&] {
        QStringList shown;
        for (const TaskStatusSnapshot &task : reader.snapshots(now))
            shown.append(task.id + ' ' + task.sessionUUID.value_or("-") + ' ' +
                         TaskExecutionStatuses::toRawValue(task.status));
        return shown;
    };
    const auto logOf = [&](std::initializer_list<int> kept) {
        QByteArray log;
        for (const int i : kept)
            log += lines[i].toUtf8() + '\n';
        return log;
    };

    TaskArchive::archiveCompletedRecords(folder.tasksDirectory(), reader.snapshots(now), TaskFolderFixture::zone());
    // The failed and the running record stay with their sessions, and so does the record whose
    // run log could not move.
    EXPECT_EQ(listed(), (QStringList{"20250301-145500 " + TaskFolderFixture::uuid(5) + " running",
                                     "20250301-130000 " + TaskFolderFixture::uuid(4) + " done",
                                     "20250301-120000 " + TaskFolderFixture::uuid(3) + " failed"}));
    EXPECT_EQ(folder.read("sessions.log"), logOf({2, 3, 4}));

    // One row's delete takes the failed record's line with its files.
    const auto before = reader.snapshots(now);
    const auto failed =
        std::find_if(before.cbegin(), before.cend(), [](const auto &t) { return t.id == "20250301-120000"; });
    ASSERT_NE(failed, before.cend());
    EXPECT_TRUE(TaskArchive::archiveTask(*failed, before, folder.tasksDirectory(), TaskFolderFixture::zone()));
    EXPECT_EQ(listed(), (QStringList{"20250301-145500 " + TaskFolderFixture::uuid(5) + " running",
                                     "20250301-130000 " + TaskFolderFixture::uuid(4) + " done"}));
    EXPECT_EQ(folder.read("sessions.log"), logOf({3, 4}));
    // A running task is never archived.
    EXPECT_FALSE(TaskArchive::archiveTask(before.first(), before, folder.tasksDirectory(), TaskFolderFixture::zone()));
    EXPECT_EQ(folder.read("sessions.log"), logOf({3, 4}));
}

// With more records than are shown, clearing must not take the older records' lines for lone
// ones and delete them from the dispatch tool's log.
TEST(TaskArchiveTests, ClearingKeepsTheLinesOfRecordsBeyondTheShownFifty) {
    TaskFolderFixture folder;
    QStringList lines;
    for (int i = 0; i < 51; ++i) {
        const Date start = T.addingSeconds(i * 3600.0);
        folder.write(TaskFolderFixture::stamp(start) + "-run.log", "exit code: 2", start.addingSeconds(60));
        lines.append(TaskFolderFixture::logLine(start, TaskFolderFixture::uuid(i), "sync", "t.md"));
    }
    folder.writeLog(lines);
    const QByteArray log = folder.read("sessions.log");
    const auto snapshots = folder.reader().snapshots(T.addingSeconds(60 * 3600.0));
    TaskArchive::archiveCompletedRecords(folder.tasksDirectory(), snapshots, TaskFolderFixture::zone());
    EXPECT_EQ(folder.read("sessions.log"), log);
}

TEST(TaskArchiveTests, RemovingALogLineKeepsEveryOtherByteExactly) {
    const QByteArray line = TaskFolderFixture::logLine(T, TaskFolderFixture::uuid(7), "sync", "a.md").toUtf8();
    const QByteArray upper =
        TaskFolderFixture::logLine(T, TaskFolderFixture::uuid(7).toUpper(), "resume", "b.md").toUtf8();
    const QByteArray secondLater =
        TaskFolderFixture::logLine(T.addingSeconds(1), TaskFolderFixture::uuid(7), "sync", "c.md").toUtf8();
    const QByteArray invalid = "2025-03-01 10:00:00 \xff\xfe not a line\r";
    struct Row {
        const char *name;
        QByteArray before;
        std::optional<QByteArray> after; // none: nothing removed, file untouched
    };
    const Row rows[] = {
        {"carriage returns and invalid UTF-8 kept", upper + "\r\n" + invalid + "\n" + secondLater + "\r\n" + line,
         invalid + "\n" + secondLater + "\r\n"},
        {"middle line of a log ending with a line feed", secondLater + "\n" + line + "\n" + invalid + "\n",
         secondLater + "\n" + invalid + "\n"},
        {"last line without a final line feed", invalid + "\n" + secondLater + "\n" + line,
         invalid + "\n" + secondLater + "\n"},
        {"two identical lines", line + "\n" + line + "\n", ""},
        // The reader ends a line at every kind of line break, not only at line feeds.
        {"lines parted by other line breaks",
         secondLater + "\r" + line + "\v" + invalid + "\f" + line + "\xc2\x85" + secondLater + "\xe2\x80\xa8" + line +
             "\xe2\x80\xa9" + secondLater,
         secondLater + "\r" + invalid + "\f" + secondLater + "\xe2\x80\xa8" + secondLater},
        {"a matching line before another in one line feed's piece", line + "\r" + secondLater + "\n",
         secondLater + "\n"},
        {"only other times", secondLater + "\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TaskFolderFixture folder;
        const QString path = folder.write("sessions.log", row.before);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        EXPECT_EQ(TaskArchive::removeSessionEntry(TaskFolderFixture::uuid(7), T, folder.tasksDirectory(),
                                                  TaskFolderFixture::zone()),
                  row.after.has_value());
        EXPECT_EQ(folder.read("sessions.log"), row.after.value_or(row.before));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        EXPECT_EQ(namesIn(folder.tasksDirectory()), QStringList{"sessions.log"}); // no temporary left behind
    }
    TaskFolderFixture folder;
    EXPECT_FALSE(TaskArchive::removeSessionEntry(TaskFolderFixture::uuid(7), T, folder.tasksDirectory(),
                                                 TaskFolderFixture::zone()));
    EXPECT_FALSE(QFile::exists(folder.tasksDirectory() + "/sessions.log"));
}

// The dispatch tool appends to its log while we rewrite it: what it wrote meanwhile must survive,
// and the log must never be left half written.
TEST(TaskArchiveTests, LinesAppendedDuringTheRewriteAreKept) {
    TaskFolderFixture folder;
    const QByteArray line = TaskFolderFixture::logLine(T, TaskFolderFixture::uuid(7), "sync", "a.md").toUtf8() + "\n";
    const QByteArray appended =
        TaskFolderFixture::logLine(T.addingSeconds(60), TaskFolderFixture::uuid(8), "sync", "b.md").toUtf8() + "\n";
    const QString path = folder.write("sessions.log", line);
    const auto inodeOf = [&] {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_ino;
    };
    const auto before = inodeOf();

    TaskArchiveHooks hooks;
    QList<int> attempts;
    hooks.beforeLogReplace = [&](int attempt) {
        attempts.append(attempt);
        if (attempt == 0) appendTo(path, appended);
    };
    EXPECT_TRUE(TaskArchive::removeSessionEntry(TaskFolderFixture::uuid(7), T, folder.tasksDirectory(),
                                                TaskFolderFixture::zone(), hooks));
    EXPECT_EQ(attempts, (QList<int>{0, 1}));
    EXPECT_EQ(folder.read("sessions.log"), appended);
    EXPECT_NE(inodeOf(), before); // replaced whole by a rename, never truncated in place

    // A log that keeps changing is given up on, and left as the tool wrote it.
    folder.write("sessions.log", line);
    attempts.clear();
    hooks.beforeLogReplace = [&](int attempt) {
        attempts.append(attempt);
        appendTo(path, appended);
    };
    EXPECT_FALSE(TaskArchive::removeSessionEntry(TaskFolderFixture::uuid(7), T, folder.tasksDirectory(),
                                                 TaskFolderFixture::zone(), hooks));
    EXPECT_EQ(attempts.size(), TaskArchive::sessionLogAttempts);
    EXPECT_EQ(folder.read("sessions.log"), line + appended.repeated(TaskArchive::sessionLogAttempts));
    EXPECT_EQ(namesIn(folder.tasksDirectory()), QStringList{"sessions.log"});
}
