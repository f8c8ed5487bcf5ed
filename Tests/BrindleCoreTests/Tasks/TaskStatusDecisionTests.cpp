/*
 * Builds task folders with TaskFolderFixture, writing record files, dispatch log lines, rollout
 * files and marker files with chosen modification times around T, then reads them back with
 * snapshots(now). The tests cover how each snapshot is derived: its status, exit code, end time,
 * session, mode, name and last message. They also cover when the reader asks tmux, which
 * tmuxQuestions counts, and the order and cut of the result. The last tests call
 * TaskStatusSnapshotMerger::merge directly to check deduplication, ordering and the limit across
 * several lists.
 */
#include "TaskFolderFixture.h"

#include "BrindleCore/Tasks/TaskStatusSnapshotMerger.h"

#include <gtest/gtest.h>

namespace {
// T is the start time encoded in recordID's stamp, so a file named with recordID is a record that
// started at T.
const Date T = TaskFolderFixture::at("2025-03-01 10:00:00");
const QString recordID = "20250301-100000";

// Collects ids in list order so that a whole ordering can be compared in a single assertion.
QStringList ids(const QList<TaskStatusSnapshot> &snapshots) {
    QStringList result;
    for (const auto &snapshot : snapshots)
        result.append(snapshot.id);
    return result;
}

// Returns a pointer into the given list, which is valid only while that list lives; returns
// nullptr if no snapshot has the id.
const TaskStatusSnapshot *find(const QList<TaskStatusSnapshot> &snapshots, const QString &id) {
    for (const auto &snapshot : snapshots)
        if (snapshot.id == id) return &snapshot;
    return nullptr;
}
} // namespace

// Each row writes an events file, a run log, both or neither, sets their modification times and
// the read time as seconds after T, and gives the status, exit code and end expected for the one
// record.
TEST(TaskStatusDecisionTests, StatusExitCodeAndEndOfOneRecord) {
    struct File {
        QByteArray contents;
        double modifiedAfterStart;
    };
    struct Row {
        const char *name;
        std::optional<File> events, runLog;
        bool tmuxRunning;
        double now;
        TaskExecutionStatus status;
        std::optional<qint64> exitCode;
        std::optional<double> endedAfterStart;
    };
    // Worked cases: an events file last touched at 10 s and read at 611 s has been still for 601
    // s, so without tmux the record is interrupted and ends at 10. At 599 s it is failed with no
    // end. With both logs the later time (300) counts, so 899 s is failed and 901 s is
    // interrupted, ending at 300. An exit code from the events file beats one from the run log.
    // The record ends at the modification time of whichever file gave the code.
    const Row rows[] = {
        {"exit 0 in events while tmux runs",
         File{"{}\nEXIT_CODE=0\n", 100},
         {},
         true,
         5000,
         TaskExecutionStatus::done,
         0,
         100},
        {"run log gives the code events lack", File{"{}", 60}, File{"Exit code: 3", 50}, false, 70,
         TaskExecutionStatus::failed, 3, 50},
        {"events code before run log code", File{"EXIT_CODE=2", 60}, File{"exit code: 0", 50}, false, 70,
         TaskExecutionStatus::failed, 2, 60},
        {"events still 601 s without tmux", File{"{}", 10}, {}, false, 611, TaskExecutionStatus::interrupted, {}, 10},
        {"events still 599 s without tmux", File{"{}", 10}, {}, false, 609, TaskExecutionStatus::failed, {}, {}},
        {"events still long while tmux runs", File{"{}", 10}, {}, true, 5000, TaskExecutionStatus::running, {}, {}},
        {"run log only, 599 s", {}, File{"working", 10}, false, 609, TaskExecutionStatus::running, {}, {}},
        {"run log only, 601 s", {}, File{"working", 10}, false, 611, TaskExecutionStatus::interrupted, {}, 10},
        {"run log only, 601 s, tmux runs",
         {},
         File{"working", 10},
         true,
         611,
         TaskExecutionStatus::interrupted,
         {},
         10},
        {"later of both logs, 599 s",
         File{"{}", 10},
         File{"working", 300},
         false,
         899,
         TaskExecutionStatus::failed,
         {},
         {}},
        {"later of both logs, 601 s",
         File{"{}", 10},
         File{"working", 300},
         false,
         901,
         TaskExecutionStatus::interrupted,
         {},
         300},
        {"neither log", {}, {}, false, 99999, TaskExecutionStatus::running, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TaskFolderFixture folder;
        // The brief's path gives the task name, so "/briefs/task.md" names the task "task" in
        // every row.
        folder.write(recordID + "-events.brief", "/briefs/task.md");
        if (row.events)
            folder.write(recordID + "-events.jsonl", row.events->contents,
                         T.addingSeconds(row.events->modifiedAfterStart));
        if (row.runLog)
            folder.write(recordID + "-run.log", row.runLog->contents, T.addingSeconds(row.runLog->modifiedAfterStart));
        // The flag sets what the fixture's tmux check reports, and the read happens `now` seconds
        // after T.
        const auto snapshots = folder.reader(row.tmuxRunning).snapshots(T.addingSeconds(row.now));
        ASSERT_EQ(snapshots.size(), 1);
        const auto &snapshot = snapshots.first();
        EXPECT_EQ(snapshot.id, recordID);
        EXPECT_EQ(snapshot.startedAt, T);
        EXPECT_EQ(snapshot.status, row.status);
        EXPECT_EQ(snapshot.exitCode, row.exitCode);
        // No end is expected when the row gives none.
        EXPECT_EQ(snapshot.endedAt,
                  row.endedAfterStart ? std::optional(T.addingSeconds(*row.endedAfterStart)) : std::nullopt);
        EXPECT_EQ(snapshot.taskName, "task");
    }
}

// Both events files are stale. The older one was last touched 3610 s before the read, yet it is
// failed rather than interrupted.
TEST(TaskStatusDecisionTests, OnlyTheNewestEventsRecordRunsInTheTmuxSession) {
    TaskFolderFixture folder;
    folder.write("20250301-100000-events.jsonl", "{}", T.addingSeconds(10));
    folder.write("20250301-110000-events.jsonl", "{}", T.addingSeconds(3610));
    const auto snapshots = folder.reader(true).snapshots(T.addingSeconds(3620));
    // Newest first; a tmux session that is running counts only for the newest record, and one
    // question answers for the whole read.
    ASSERT_EQ(ids(snapshots), (QStringList{"20250301-110000", "20250301-100000"}));
    EXPECT_EQ(snapshots[0].status, TaskExecutionStatus::running);
    EXPECT_EQ(snapshots[1].status, TaskExecutionStatus::failed);
    EXPECT_EQ(folder.tmuxQuestions, 1);
}

// Each block checks how many times tmux is asked in a different folder.
TEST(TaskStatusDecisionTests, TmuxIsAskedOnlyWhenAnAnswerCanMatter) {
    const QString statusLine = TaskFolderFixture::logLine(T, TaskFolderFixture::uuid(1), "status", "status");
    {
        TaskFolderFixture folder; // nothing at all
        EXPECT_TRUE(folder.reader().snapshots(T).isEmpty());
        EXPECT_EQ(folder.tmuxQuestions, 0);
    }
    {
        TaskFolderFixture folder; // every record has ended
        // Neither an exit-coded events file nor a record with only a brief needs a tmux answer.
        folder.write(recordID + "-events.jsonl", "EXIT_CODE=0", T);
        folder.write("20250301-090000-events.brief", "/b.md");
        EXPECT_EQ(folder.reader().snapshots(T).size(), 2);
        EXPECT_EQ(folder.tmuxQuestions, 0);
    }
    {
        // A status dispatch line alone still makes the reader ask tmux, but it yields no snapshot.
        TaskFolderFixture folder; // a status dispatch alone: asked, never shown
        folder.writeLog({statusLine});
        EXPECT_TRUE(folder.reader().snapshots(T).isEmpty());
        EXPECT_EQ(folder.tmuxQuestions, 1);
    }
}

// A log line attaches to a record whose start is at most 600 s away on either side. The limit is
// inclusive, so 600 s matches and 601 s does not.
TEST(TaskStatusDecisionTests, LogLinesMatchTheNearestRecordWithinTheWindow) {
    struct Row {
        const char *name;
        double lineBeforeRecord;
        bool matched;
    };
    // A positive offset puts the line before the record's start; −600 puts it 600 s after.
    const Row rows[] = {{"600 s", 600, true}, {"601 s", 601, false}, {"600 s later", -600, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TaskFolderFixture folder;
        const Date lineAt = T.addingSeconds(-row.lineBeforeRecord);
        folder.writeLog(
            {TaskFolderFixture::logLine(lineAt, TaskFolderFixture::uuid(1), "sync", "/b/20250301-Fix it.md")});
        folder.write(recordID + "-events.jsonl", "EXIT_CODE=0", T.addingSeconds(700));
        const auto snapshots = folder.reader().snapshots(T.addingSeconds(99999));
        const auto *record = find(snapshots, recordID);
        ASSERT_TRUE(record);
        if (row.matched) {
            EXPECT_EQ(snapshots.size(), 1);
            EXPECT_EQ(record->sessionUUID, TaskFolderFixture::uuid(1));
            EXPECT_EQ(record->mode, TaskDispatchMode::sync);
            EXPECT_EQ(record->taskName, "Fix it");
            EXPECT_FALSE(record->isBackgroundTask);
        } else {
            ASSERT_EQ(snapshots.size(), 2);
            EXPECT_FALSE(record->sessionUUID); // the newest record, but no "current-session"
            EXPECT_FALSE(record->mode);
            EXPECT_TRUE(record->isBackgroundTask); // an events file and no line
            EXPECT_FALSE(record->taskName);
            // An unmatched line becomes its own snapshot with id "session-<line seconds>-<index of
            // the line in the log>". It is failed with no code, message or end, since the read
            // comes long after the line.
            const auto *lone = find(snapshots, QString("session-%1-0").arg(qint64(lineAt.secondsSince1970)));
            ASSERT_TRUE(lone);
            EXPECT_EQ(*lone, (TaskStatusSnapshot{lone->id,
                                                 lineAt,
                                                 TaskFolderFixture::uuid(1),
                                                 TaskDispatchMode::sync,
                                                 "Fix it",
                                                 false,
                                                 TaskExecutionStatus::failed,
                                                 {},
                                                 {},
                                                 {},
                                                 folder.tasksDirectory(),
                                                 {}}));
        }
    }
}

// In the checks below, the newest record starts at +3600, and the lines at +3700 and +3500 are
// both 100 s away from it. The older record starts at 0, 3500 s from the +3500 line, so that line
// stays lone as "session-(T+3500)-1".
TEST(TaskStatusDecisionTests, SessionsComeFromLinesThenRolloutsThenTheCurrentMarker) {
    TaskFolderFixture folder;
    // Two lines equally far from the newest record: the earlier one in the log wins. The older
    // record then has no line near enough and turns to the rollout files.
    folder.writeLog(
        {TaskFolderFixture::logLine(T.addingSeconds(3600 + 100), TaskFolderFixture::uuid(1), "resume", "a.md"),
         TaskFolderFixture::logLine(T.addingSeconds(3600 - 100), TaskFolderFixture::uuid(2), "sync", "b.md")});
    folder.write("20250301-110000-events.jsonl", "EXIT_CODE=0", T.addingSeconds(3700));
    const Date events = T.addingSeconds(500);
    folder.write(recordID + "-events.jsonl", "EXIT_CODE=0", events);
    // Rollouts as near as each other to the events file: the one whose name is nearer the
    // record's start wins; the far one is outside the window.
    const auto rollout = [&](Date nameDate, int n, Date modified) {
        folder.writeAt("codex/sessions/2025/rollout-" + TaskFolderFixture::rolloutTime(nameDate) + '-' +
                           TaskFolderFixture::uuid(n) + ".jsonl",
                       "{}", modified);
    };
    // Rollouts 3 and 4 are each 30 s from the events file. Rollout 4's name time is 10 s from the
    // start against 300 s for rollout 3, so rollout 4 wins.
    rollout(T.addingSeconds(300), 3, events.addingSeconds(30));
    rollout(T.addingSeconds(10), 4, events.addingSeconds(-30));
    // Modified 601 s after the events file, which puts it beyond the 600 s window.
    rollout(T, 5, events.addingSeconds(601));
    // The padded, upper-case marker does not override the newest record, which already has a
    // session from its line.
    folder.write("current-session", "  \n" + TaskFolderFixture::uuid(9).toUpper().toUtf8() + "\n");

    auto snapshots = folder.reader().snapshots(T.addingSeconds(99999));
    const QString lone = QString("session-%1-1").arg(qint64(T.secondsSince1970) + 3500);
    // The order is by start, newest first: the lone line at +3500 sorts between the records at
    // +3600 and 0.
    ASSERT_EQ(ids(snapshots), (QStringList{"20250301-110000", lone, recordID}));
    EXPECT_EQ(snapshots[0].sessionUUID, TaskFolderFixture::uuid(1));
    EXPECT_EQ(snapshots[0].mode, TaskDispatchMode::resume);
    EXPECT_EQ(snapshots[1].sessionUUID, TaskFolderFixture::uuid(2));
    EXPECT_EQ(snapshots[2].sessionUUID, TaskFolderFixture::uuid(4));

    // Without rollouts or lines, only the newest record takes the marked current session.
    TaskFolderFixture bare;
    // Both run logs end with exit code 0, so neither record is running and only the marker can
    // give a session.
    bare.write("20250301-110000-run.log", "exit code: 0", T);
    bare.write(recordID + "-run.log", "exit code: 0", T);
    bare.write("current-session", TaskFolderFixture::uuid(9).toUtf8());
    snapshots = bare.reader().snapshots(T);
    ASSERT_EQ(snapshots.size(), 2);
    EXPECT_EQ(snapshots[0].sessionUUID, TaskFolderFixture::uuid(9));
    EXPECT_FALSE(snapshots[1].sessionUUID);
}

// The status line at T matches recordID, and the sync line at +3600 matches the 11:00 record.
TEST(TaskStatusDecisionTests, NamesBackgroundFlagAndLastMessage) {
    TaskFolderFixture folder;
    folder.writeLog(
        {TaskFolderFixture::logLine(T, TaskFolderFixture::uuid(1), "status", "status"),
         TaskFolderFixture::logLine(T.addingSeconds(3600), TaskFolderFixture::uuid(2), "sync", "/b/from-line.md")});
    // A status dispatch: background, no name from its line, so the run log names it.
    folder.write(recordID + "-run.log", "user\n# Run log title\nexit code: 0", T.addingSeconds(60));
    // The last-message bytes, including the carriage return, the non-UTF-8 byte and the trailing
    // space, must come back as written.
    folder.write(recordID + "-last-message.md", "Done.\r\n\xff tail ");
    // A brief file names a task before its line does.
    folder.write("20250301-110000-events.brief", "/b/20250301-from-brief.md\n");
    folder.write("20250301-110000-run.log", "exit code: 1", T.addingSeconds(3660));

    const auto snapshots = folder.reader().snapshots(T.addingSeconds(99999));
    ASSERT_EQ(ids(snapshots), (QStringList{"20250301-110000", recordID}));
    EXPECT_EQ(snapshots[0].taskName, "from-brief");
    EXPECT_EQ(snapshots[0].mode, TaskDispatchMode::sync);
    EXPECT_FALSE(snapshots[0].isBackgroundTask);
    EXPECT_FALSE(snapshots[0].lastMessage);
    // The status line gives no name, so the run log's "# " heading names the task. The status mode
    // makes it a background task, and "exit code: 0" makes it done.
    EXPECT_EQ(snapshots[1].taskName, "Run log title");
    EXPECT_EQ(snapshots[1].mode, TaskDispatchMode::status);
    EXPECT_TRUE(snapshots[1].isBackgroundTask);
    EXPECT_EQ(snapshots[1].lastMessage, QString::fromUtf8("Done.\r\n\xff tail "));
    EXPECT_EQ(snapshots[1].status, TaskExecutionStatus::done);
}

// A dispatch writes its log line before its record files exist: a young lone line is a task that
// is starting, not one that failed (and its real end must still be announced later).
TEST(TaskStatusDecisionTests, YoungLoneLinesRunAndOldOnesFailed) {
    // Age is the read time minus the line time; −30 stands for a read from before the line's own
    // time.
    const struct {
        double age;
        TaskExecutionStatus status;
    } rows[] = {{-30, TaskExecutionStatus::running},
                {0, TaskExecutionStatus::running},
                {599, TaskExecutionStatus::running},
                {600, TaskExecutionStatus::failed},
                {601, TaskExecutionStatus::failed}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.age);
        TaskFolderFixture folder;
        folder.writeLog({TaskFolderFixture::logLine(T, TaskFolderFixture::uuid(1), "sync", "status")});
        const auto snapshots = folder.reader().snapshots(T.addingSeconds(row.age));
        ASSERT_EQ(snapshots.size(), 1);
        EXPECT_EQ(snapshots[0].status, row.status);
        EXPECT_FALSE(snapshots[0].taskName); // a brief path of exactly "status" names nothing
        EXPECT_FALSE(snapshots[0].endedAt);
    }
}

// Lines of tasks older than the newest fifty records belong to those records, not to nobody:
// shown as lone failed tasks they would be cleared out of the dispatch tool's own log.
TEST(TaskStatusDecisionTests, RecordsBeyondTheCutStillOwnTheirLogLines) {
    TaskFolderFixture folder;
    QStringList lines;
    for (int i = 0; i < 51; ++i) {
        const Date start = T.addingSeconds(i * 3600.0);
        folder.write(TaskFolderFixture::stamp(start) + "-run.log", "exit code: 0", start.addingSeconds(60));
        lines.append(TaskFolderFixture::logLine(start.addingSeconds(5), TaskFolderFixture::uuid(i), "sync", "t.md"));
    }
    folder.writeLog(lines);
    const auto snapshots = folder.reader().snapshots(T.addingSeconds(99 * 3600.0));
    // The result is cut to the newest 50, so the record at T (i = 0) is dropped, the oldest kept
    // one starts at +3600, and the dropped record's line still produces no lone snapshot.
    ASSERT_EQ(snapshots.size(), 50);
    EXPECT_EQ(snapshots.last().id, TaskFolderFixture::stamp(T.addingSeconds(3600)));
    for (const auto &snapshot : snapshots)
        EXPECT_FALSE(snapshot.id.startsWith("session-")) << snapshot.id.toStdString();
}

TEST(TaskStatusDecisionTests, RunningFirstThenNewestThenID) {
    TaskFolderFixture folder;
    // Both run logs carry exit code 0, so these two records are done.
    folder.write("20250301-100000-run.log", "exit code: 0", T);
    folder.write("20250301-110000-run.log", "exit code: 0", T);
    folder.write("20250301-090000-events.brief", "/b.md"); // no logs: running
    // The line at 11:00 is matched by the 11:00 record; the ten at 08:00 stay lone and failed,
    // ordered by id as text ("-10" before "-2").
    QStringList lines{TaskFolderFixture::logLine(T.addingSeconds(3600), TaskFolderFixture::uuid(0), "sync", "a.md")};
    QStringList loneIDs;
    const qint64 eight = qint64(T.secondsSince1970) - 7200;
    for (int i = 1; i <= 10; ++i) {
        lines.append(TaskFolderFixture::logLine(T.addingSeconds(-7200), TaskFolderFixture::uuid(i), "sync", "b.md"));
        loneIDs.append(QString("session-%1-%2").arg(eight).arg(i));
    }
    loneIDs.sort();
    folder.writeLog(lines);
    // The read is at 11:00 + 700 s: more than three hours after the 08:00 lines, so they are
    // failed.
    const auto snapshots = folder.reader().snapshots(T.addingSeconds(3600 + 700));
    // The running record comes first, then done records newest first, then lone lines by id as
    // text.
    ASSERT_EQ(ids(snapshots), (QStringList{"20250301-090000", "20250301-110000", recordID} + loneIDs));
    // As text "…-10" sorts right after "…-1", so it sits second among the lone ids.
    EXPECT_EQ(loneIDs[1], QString("session-%1-10").arg(eight));
}

TEST(TaskStatusDecisionTests, MergeKeepsOnePerIDNewestFirst) {
    // Builds a minimal snapshot with only an id, a start and a status.
    const auto task = [](const QString &id, double start, TaskExecutionStatus status = TaskExecutionStatus::done) {
        return TaskStatusSnapshot{id, Date{start}, {}, {}, {}, false, status, {}, {}, {}, {}, {}};
    };
    auto fromFirst = task("x", 100);
    fromFirst.taskName = "first";
    auto sameStart = task("x", 100);
    sameStart.taskName = "second";
    // For one id with equal starts, the entry from the earlier list is kept.
    EXPECT_EQ(TaskStatusSnapshotMerger::merge({{fromFirst}, {sameStart}}, 50), QList<TaskStatusSnapshot>{fromFirst});
    auto later = task("x", 101);
    // A later start replaces the earlier entry regardless of list order.
    EXPECT_EQ(TaskStatusSnapshotMerger::merge({{fromFirst}, {later}}, 50), QList<TaskStatusSnapshot>{later});

    const auto running = task("r", 50, TaskExecutionStatus::running);
    const auto merged =
        TaskStatusSnapshotMerger::merge({{running, task("b", 200)}, {task("a", 200), task("c", 10)}}, 50);
    // Merge orders by start, newest first, with ties broken by id (a before b at 200); the running
    // r at 50 is not lifted ahead.
    EXPECT_EQ(ids(merged), (QStringList{"a", "b", "r", "c"}));
    // A limit of 2 keeps the newest two, dropping the running r, and a negative limit keeps
    // nothing.
    EXPECT_EQ(ids(TaskStatusSnapshotMerger::merge({{running, task("b", 200)}, {task("a", 200)}}, 2)),
              (QStringList{"a", "b"}));
    EXPECT_TRUE(TaskStatusSnapshotMerger::merge({{running}}, -1).isEmpty());
    EXPECT_EQ(TaskStatusSnapshotMerger::archiveLimit, 50);
}

TEST(TaskStatusDecisionTests, MergeKeepsTasksOfDifferentFoldersWithOneStampApart) {
    TaskStatusSnapshot root{"20250301-100000",         Date{100}, {}, {}, QString("root task"), false,
                            TaskExecutionStatus::done, {},        {}, {}, "/p/.codex-tasks",    {}};
    TaskStatusSnapshot app = root;
    app.taskName = "app task";
    app.tasksDirectory = "/p/apps/a/.codex-tasks";
    // Same id and start, different tasks directory: both are kept, in the order of their lists.
    EXPECT_EQ(TaskStatusSnapshotMerger::merge({{root}, {app}}, 50), (QList<TaskStatusSnapshot>{root, app}))
        << "one stamp in two folders is two tasks, in folder order";
}
