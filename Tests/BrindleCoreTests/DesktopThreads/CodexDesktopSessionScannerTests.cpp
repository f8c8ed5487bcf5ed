/*
 * Checks how the scanner turns rollout files under .codex/sessions into thread snapshots: which
 * files and sessions count, and how file names, modification times, the session index and time
 * zones fill each snapshot. The fixture writes files named rollout-<day with
 * dashes><time>-<id>.jsonl inside day folders and gives every new scanner the same CountingReader,
 * so the lookup test can check how many bytes each file cost. The static helpers
 * deduplicatedSnapshots, visibleSnapshots and sessionDirectories are tested directly on hand-made
 * snapshots and dates.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopSessionScanner.h"
#include "SessionFixtures.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

using namespace SessionFixtures;

namespace {

using Snapshots = std::vector<CodexDesktopThreadSnapshot>;

class CodexDesktopSessionScannerTests : public testing::Test {
protected:
    QString sessions() const { return home.path() + "/.codex/sessions"; }
    QString session(const QString &day, const QString &id, const QByteArray &contents, Date modified,
                    const QString &time = "T10-20-30") {
        // Day 2025/03/07 at the default time gives rollout-2025-03-07T10-20-30-<id>.jsonl; another
        // time lets two files share an id.
        const QString name = "rollout-" + QString(day).replace('/', '-') + time + "-" + id + ".jsonl";
        return write(sessions() + "/" + day + "/" + name, contents, modified);
    }
    QString session(const QString &day, const QString &id, Date modified, const QJsonObject &meta = {}) {
        QJsonObject payload = meta;
        // The id argument overrides any id given in meta.
        payload.insert("id", id);
        return session(day, id, metaLine(payload), modified);
    }
    CodexDesktopSessionScanner scanner(const QTimeZone &zone = QTimeZone::utc()) {
        return CodexDesktopSessionScanner(sessions(), zone, reader);
    }
    static std::map<QString, CodexDesktopThreadSnapshot> byID(const Snapshots &snapshots) {
        // Ordered by id; emplace keeps the first snapshot of a repeated id.
        std::map<QString, CodexDesktopThreadSnapshot> map;
        for (const auto &snapshot : snapshots)
            map.emplace(snapshot.id, snapshot);
        return map;
    }
    static QStringList ids(const Snapshots &snapshots) {
        QStringList list;
        for (const auto &snapshot : snapshots)
            list << snapshot.id;
        return list;
    }

    TemporaryHome home;
    std::shared_ptr<CountingReader> reader = std::make_shared<CountingReader>();
    const Date now = at("2025-03-07T12:00:00Z");
};

// A parentless user thread started at time zero and not from the CLI.
CodexDesktopThreadSnapshot thread(const QString &id, CodexDesktopThreadStatus status, double lastActive,
                                  const QString &title = "app") {
    return {id,
            std::nullopt,
            title,
            CodexDesktopThreadSource::user,
            Date::fromSecondsSince1970(0),
            Date::fromSecondsSince1970(lastActive),
            status,
            false};
}

} // namespace

TEST_F(CodexDesktopSessionScannerTests, AFileWithoutTurnEventsIsUnknownWithItsNameAndModificationTimes) {
    const Date modified = at("2025-03-07T11:00:00Z");
    session("2025/03/07", "a", metaLine({{"id", "a"}}), modified);
    session("2025/03/07", "b", metaLine({{"id", "b"}}) + otherLine("2025-03-07T10:30:00Z"), modified);
    write(sessions() + "/2025/03/07/rollout-undated-c.jsonl", metaLine({{"id", "c"}}), modified);

    // One hour east of UTC: 10:20:30 in the name is 09:20:30 UTC.
    auto scan = scanner(QTimeZone(3600));
    const auto found = byID(scan.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast));
    ASSERT_EQ(found.size(), 3u);
    for (const QString id : {"a", "b"}) {
        const auto &snapshot = found.at(id);
        EXPECT_EQ(snapshot.status, CodexDesktopThreadStatus::unknown);
        EXPECT_EQ(snapshot.startedAt, at("2025-03-07T09:20:30Z"));
        // Without turn events the status is unknown and the latest activity is the modification
        // time.
        EXPECT_EQ(snapshot.lastActiveAt, modified);
        EXPECT_EQ(snapshot.title, "app");
        EXPECT_EQ(snapshot.source, CodexDesktopThreadSource::user);
        EXPECT_FALSE(snapshot.createdByCLI);
    }
    // A name with no date leaves the modification time as the start.
    EXPECT_EQ(found.at("c").startedAt, modified);
}

TEST_F(CodexDesktopSessionScannerTests, OnlySessionFilesOfSupportedSessionsShowAndIndexTitlesRenameUserThreads) {
    const Date modified = at("2025-03-07T11:00:00Z");
    session("2025/03/07", "user", modified);
    session("2025/03/07", "cli", modified, {{"originator", "codex-tui"}, {"source", "cli"}});
    session("2025/03/07", "agent", modified,
            {{"thread_source", "subagent"}, {"agent_nickname", "Scout"}, {"parent_thread_id", "user"}});
    session("2025/03/07", "vscode", modified, {{"originator", "codex_vscode"}});
    session("2025/03/07", "objectsource", modified, {{"source", QJsonObject{{"subagent", "review"}}}});
    session("2024/11/02", "old", modified);
    write(sessions() + "/deep/er/still/rollout-2025-03-07T10-20-30-deep.jsonl", metaLine({{"id", "deep"}}), modified);
    write(sessions() + "/2025/03/07/.rollout-2025-03-07T10-20-30-hidden.jsonl", metaLine({{"id", "hidden"}}), modified);
    write(sessions() + "/.hidden/rollout-2025-03-07T10-20-30-inhidden.jsonl", metaLine({{"id", "inhidden"}}), modified);
    write(sessions() + "/2025/03/07/rollout-2025-03-07T10-20-30-json.json", metaLine({{"id", "json"}}), modified);
    write(sessions() + "/2025/03/07/session-2025-03-07T10-20-30-prefix.jsonl", metaLine({{"id", "prefix"}}), modified);
    QDir().mkpath(sessions() + "/2025/03/07/rollout-folder.jsonl");
    const QString target =
        write(home.path() + "/elsewhere/rollout-2025-03-07T10-20-30-link.jsonl", metaLine({{"id", "link"}}), modified);
    QFile::link(target, sessions() + "/2025/03/07/rollout-2025-03-07T10-20-30-link.jsonl");
    home.writeFile(".codex/session_index.jsonl", "{\"id\":\"user\",\"thread_name\":\"Fix the build\"}\n"
                                                 "{\"id\":\"agent\",\"thread_name\":\"Never shown\"}\n"
                                                 "{\"id\":\"cli\",\"thread_name\":\"Terminal work\"}\n");

    auto scan = scanner();
    const auto found = byID(scan.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast));
    QStringList shown;
    for (const auto &[id, snapshot] : found)
        shown << id;
    // Shown: a file outside the dated folders and one from an older day. Left out: the
    // codex_vscode originator, an object-valued source, dot files and files in dot folders, a
    // .json name, a session- prefix, a folder and a symbolic link.
    EXPECT_EQ(shown, QStringList({"agent", "cli", "deep", "old", "user"}));
    EXPECT_EQ(found.at("user").title, "Fix the build");
    // The index renames user and CLI threads alike.
    EXPECT_EQ(found.at("cli").title, "Terminal work");
    EXPECT_TRUE(found.at("cli").createdByCLI);
    // A subagent keeps its nickname as title; its index entry is ignored.
    EXPECT_EQ(found.at("agent").title, "Scout");
    EXPECT_EQ(found.at("agent").source, CodexDesktopThreadSource::subagent);
    EXPECT_EQ(found.at("agent").parentThreadID, "user");

    // A later title replaces the earlier one on the next scan.
    home.writeFile(".codex/session_index.jsonl", "{\"id\":\"user\",\"thread_name\":\"Fix the build\"}\n"
                                                 "{\"id\":\"user\",\"thread_name\":\"Ship it\"}\n");
    EXPECT_EQ(byID(scan.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast)).at("user").title, "Ship it");

    // A full scan from a later time leaves out files changed before it.
    session("2025/03/07", "fresh", at("2025-03-07T11:30:00Z"));
    // A file changed exactly at the start time is kept; earlier ones drop out.
    EXPECT_EQ(ids(scan.candidateSnapshots(now, at("2025-03-07T11:30:00Z"))), QStringList{"fresh"});
}

TEST_F(CodexDesktopSessionScannerTests, DuplicateIdsKeepTheLaterActivityAndTheFirstOnATie) {
    using S = CodexDesktopThreadStatus;
    // For a, activity 20 beats 10 and 15; for b both are at 10, so the first stays though the
    // later one is running.
    const auto kept = CodexDesktopSessionScanner::deduplicatedSnapshots({
        thread("a", S::ended, 10, "first a"),
        thread("b", S::ended, 10, "first b"),
        thread("a", S::ended, 20, "later a"),
        thread("b", S::running, 10, "tied b"),
        thread("a", S::ended, 15, "older a"),
    });
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].title, "later a");
    EXPECT_EQ(kept[1].title, "first b");

    // The same across files: the one written last wins.
    session("2025/03/07", "x", metaLine({{"id", "x"}, {"cwd", "/w/one"}}), at("2025-03-07T10:00:00Z"), "T10-00-00");
    session("2025/03/07", "x", metaLine({{"id", "x"}, {"cwd", "/w/two"}}), at("2025-03-07T11:00:00Z"), "T11-00-00");
    auto scan = scanner();
    const auto found = scan.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast);
    ASSERT_EQ(found.size(), 1u);
    // The file modified later wins, titled by the last part of its cwd.
    EXPECT_EQ(found[0].title, "two");
}

TEST_F(CodexDesktopSessionScannerTests, TheVisibleListShowsEightRunningFirstThenNewest) {
    using S = CodexDesktopThreadStatus;
    Snapshots threads;
    for (int i = 0; i < 9; ++i)
        threads.push_back(thread(QString("r%1").arg(i), S::running, 100 + i));
    threads.push_back(thread("hidden-ended", S::ended, 1000));
    auto visible = CodexDesktopSessionScanner::visibleSnapshots(threads, now, QTimeZone::utc(), {"hidden-ended"});
    // Nine running but eight shown, newest first, so r0 at 100 drops; the hidden ended thread
    // never shows.
    EXPECT_EQ(ids(visible), QStringList({"r8", "r7", "r6", "r5", "r4", "r3", "r2", "r1"}));

    const Snapshots mixed = {thread("e2", S::ended, 50), thread("u1", S::unknown, 60),
                             thread("hidden-run", S::running, 1), thread("e1", S::ended, 50),
                             thread("hidden-end", S::ended, 99)};
    visible = CodexDesktopSessionScanner::visibleSnapshots(mixed, now, QTimeZone::utc(), {"hidden-run", "hidden-end"});
    // The hidden running thread stays and leads despite activity 1; unknown u1 sorts by activity
    // like the ended ones, and e1 and e2, tied at 50, go by id.
    EXPECT_EQ(ids(visible), QStringList({"hidden-run", "u1", "e1", "e2"}));
}

TEST_F(CodexDesktopSessionScannerTests, TheQuickScanReadsTodayAndYesterdayInTheGivenZone) {
    const QTimeZone shanghai(8 * 3600);
    const Date halfPastMidnight = at("2025-03-06T16:30:00Z"); // 00:30 on the 7th in Shanghai
    EXPECT_EQ(CodexDesktopSessionScanner::sessionDirectories(sessions(), halfPastMidnight, shanghai),
              QStringList({sessions() + "/2025/03/07", sessions() + "/2025/03/06"}));
    EXPECT_EQ(CodexDesktopSessionScanner::sessionDirectories(sessions() + "/", at("2024-12-31T16:30:00Z"), shanghai),
              QStringList({sessions() + "/2025/01/01", sessions() + "/2024/12/31"}));

    session("2025/03/07", "today", at("2025-03-06T16:20:00Z"));
    // The folder, not the 2020 modification time, puts this file in the quick scan.
    session("2025/03/06", "yesterday", at("2020-01-01T00:00:00Z"));
    session("2025/03/05", "before", at("2025-03-05T10:00:00Z"));
    auto scan = scanner(shanghai);
    auto quick = ids(scan.candidateSnapshots(halfPastMidnight, std::nullopt));
    std::sort(quick.begin(), quick.end());
    EXPECT_EQ(quick, QStringList({"today", "yesterday"}));
    // Today's newer modification time puts it first here.
    EXPECT_EQ(ids(scan.snapshots(halfPastMidnight)), QStringList({"today", "yesterday"}));
    // A full scan adds the 03/05 file.
    EXPECT_EQ(scan.candidateSnapshots(halfPastMidnight, CodexDesktopSessionScanner::distantPast).size(), 3u);
    // The lookup by id reaches past today and yesterday.
    const auto before = scan.snapshotForID("before", halfPastMidnight);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->id, "before");
}

TEST_F(CodexDesktopSessionScannerTests, TheLookupByIdWalksEverythingColdWithoutIndexTitles) {
    const QByteArray activity = startedLine("t1", "2025-02-10T09:00:00Z") + completeLine("t1", "2025-02-10T09:05:00Z");
    const QString parent =
        session("2025/02/10", "parent", metaLine({{"id", "parent"}, {"cwd", "/w/monorepo"}}) + activity,
                at("2025-02-10T09:05:00Z"));
    // Walked first, being older.
    const QString other = session("2025/02/09", "other", metaLine({{"id", "other"}}) + activity + otherLine("x", 5000),
                                  at("2025-02-09T09:05:00Z"));
    session("2025/03/07", "today", at("2025-03-07T11:00:00Z"));
    home.writeFile(".codex/session_index.jsonl", "{\"id\":\"parent\",\"thread_name\":\"Renamed\"}\n");

    auto scan = scanner();
    const auto found = scan.snapshotForID("parent", now);
    ASSERT_TRUE(found);
    // The title comes from the cwd; the index's Renamed is not used.
    EXPECT_EQ(found->title, "monorepo");
    EXPECT_EQ(found->status, CodexDesktopThreadStatus::ended);
    EXPECT_EQ(found->startedAt, at("2025-02-10T09:00:00Z"));
    EXPECT_EQ(found->lastActiveAt, at("2025-02-10T09:05:00Z"));
    // Another file's activity is not read once its first line names another thread.
    EXPECT_EQ(reader->bytes(other), 4096);
    // The match costs its first line plus a whole cold read, more than its size.
    EXPECT_GT(reader->bytes(parent), QFileInfo(parent).size());

    EXPECT_FALSE(scan.snapshotForID("nobody", now));
    // Ids match exactly: a leading space finds nothing.
    EXPECT_FALSE(scan.snapshotForID(" parent", now));
    ASSERT_TRUE(scan.snapshotForID("today", now));
    EXPECT_EQ(scan.snapshotForID("today", now)->title, "app");

    // Though this meta line holds no turn events, the status comes out ended, as the turn events
    // of the file at the given path say.
    const auto direct = CodexDesktopSessionScanner::snapshotFromSessionMetaLine(
        QString::fromUtf8(metaLine({{"id", "parent"}})).trimmed(), parent, at("2025-02-10T09:05:00Z"), now,
        QTimeZone::utc());
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->status, CodexDesktopThreadStatus::ended);
    // A meta line without an id and with originator other yields nothing.
    EXPECT_FALSE(CodexDesktopSessionScanner::snapshotFromSessionMetaLine(
        QString::fromUtf8(metaLine({{"originator", "other"}})).trimmed(), parent, now, now, QTimeZone::utc()));
}
