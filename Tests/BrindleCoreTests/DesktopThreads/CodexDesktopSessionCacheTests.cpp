/*
 * Exercises the scanner's per-file activity cache through a CountingReader that records every open
 * and every (offset, length) read, so each test can assert exactly which bytes a scan touched.
 * Files are written with a clock that moves a second forward per change, then scanned with scan(),
 * which clears the counters first. Expected costs combine three parts: the first line (at most
 * 4096 bytes), the 128-byte anchor re-read before a stored cursor on resume, and the new or
 * cold-read bytes. A cold read of a file smaller than the 512 KiB window reads all of it, hence
 * the many expectations ending in size(path).
 */
#include "BrindleCore/DesktopThreads/CodexDesktopSessionScanner.h"
#include "BrindleCore/DesktopThreads/CodexSessionActivityCursor.h"
#include "SessionFixtures.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <gtest/gtest.h>

using namespace SessionFixtures;
using S = CodexDesktopThreadStatus;

namespace {

// Bytes just before a stored cursor that a resume reads again; when they no longer match, the scan
// falls back to a cold read.
constexpr qint64 anchor = 128;
// 512 KiB, the first tail window of a cold read, doubled backwards until it holds a turn start.
constexpr qint64 window = 524288;

// What reading a first line of fewer than 4,095 bytes costs.
qint64 firstLineCost(qint64 fileSize) { return std::min<qint64>(fileSize, 4096); }

class CodexDesktopSessionCacheTests : public testing::Test {
protected:
    QString sessions() const { return home.path() + "/.codex/sessions"; }
    QString sessionPath(int number = 0) const {
        return sessions() + QString("/2025/03/07/rollout-2025-03-07T10-00-00-%1.jsonl").arg(number, 3, 10, QChar('0'));
    }
    static QString id(int number) { return QString("thread-%1").arg(number); }
    // The session-meta line, a turn start and some other events: over 4 KiB, so reading its
    // first line costs one piece.
    static QByteArray baseContents(int number = 0, const QString &cwd = "/Users/me/work/app") {
        // The cwd's last part becomes the title; "apq" in place of "app" changes the first line
        // but no byte count.
        QByteArray contents = metaLine({{"id", id(number)}, {"cwd", cwd}}) + startedLine("t1", "2025-03-07T10:00:00Z");
        for (int i = 0; i < 10; ++i)
            contents += otherLine("2025-03-07T10:01:00Z", 500);
        return contents;
    }
    // Moving a second per change gives every write a newer modification time, so even a same-size
    // rewrite or a bare touch differs from the cached listing.
    Date tick() {
        clock = clock.addingSeconds(1);
        return clock;
    }
    // Runs a full scan and gives the record of one file's thread.
    std::optional<CodexDesktopThreadSnapshot> scan(int number = 0) {
        reader->reset();
        for (auto &snapshot : scanner.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast))
            if (snapshot.id == id(number)) return snapshot;
        return std::nullopt;
    }
    qint64 bytesRead(int number = 0) const { return reader->bytes(sessionPath(number)); }
    static qint64 size(const QString &path) { return QFileInfo(path).size(); }

    TemporaryHome home;
    // Shared with the scanner, so it sees every open and read the scanner makes.
    std::shared_ptr<CountingReader> reader = std::make_shared<CountingReader>();
    CodexDesktopSessionScanner scanner{sessions(), QTimeZone::utc(), reader};
    const Date now = at("2025-03-07T12:00:00Z");
    Date clock = at("2025-03-07T10:30:00Z");
};

} // namespace

TEST_F(CodexDesktopSessionCacheTests, AnUnchangedFileIsNotReadAndAGrownOneOnlyFromItsCursor) {
    const QString path = write(sessionPath(), baseContents(), tick());
    auto snapshot = scan();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->status, S::running);
    // A cold read: 4096 for the first line, then the whole file, since it is far smaller than the
    // window.
    EXPECT_EQ(bytesRead(), 4096 + size(path));

    const auto unchanged = scan();
    EXPECT_EQ(unchanged, snapshot);
    EXPECT_EQ(bytesRead(), 0);
    EXPECT_EQ(reader->opens(path), 0) << "the listing's status shows it unchanged";

    struct Step {
        const char *name;
        QByteArray appended;
        S status;
        std::optional<Date> startedAt;
    };
    const QByteArray nextStart = startedLine("t2", "2025-03-07T10:40:00Z");
    const QByteArray nextEnd = completeLine("t2", "2025-03-07T10:50:00Z");
    // Steps build on one file in order: a half line changes nothing until its rest arrives, and
    // the bare feed adds no event.
    const Step steps[] = {
        {"a whole line", completeLine("t1", "2025-03-07T10:20:00Z"), S::ended, at("2025-03-07T10:00:00Z")},
        {"half a line", nextStart.first(40), S::ended, at("2025-03-07T10:00:00Z")},
        {"the rest of it", nextStart.sliced(40), S::running, at("2025-03-07T10:40:00Z")},
        // A last line that reads as JSON counts before its line feed arrives.
        {"a line without its feed", nextEnd.chopped(1), S::ended, at("2025-03-07T10:40:00Z")},
        {"its feed", "\n", S::ended, at("2025-03-07T10:40:00Z")},
        {"many lines",
         [] {
             // Over 600 KiB, past the cold window, yet the resume still reads just these bytes.
             QByteArray lines;
             while (lines.size() < 600 * 1024)
                 lines += otherLine("2025-03-07T10:55:00Z", 1000);
             return lines;
         }(),
         S::ended, at("2025-03-07T10:40:00Z")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        append(path, step.appended, tick());
        snapshot = scan();
        ASSERT_TRUE(snapshot);
        // A resume costs the first line, the anchor and the new bytes: appending the 40-byte half
        // line to a file over 4 KiB reads 4096 + 128 + 40.
        EXPECT_EQ(bytesRead(), firstLineCost(size(path)) + anchor + step.appended.size());
        EXPECT_EQ(snapshot->status, step.status);
        EXPECT_EQ(snapshot->startedAt, step.startedAt);
        EXPECT_EQ(scan(), snapshot);
        EXPECT_EQ(bytesRead(), 0);
    }
    // The 10:55 stamps of the other lines leave the latest activity at t2's completion.
    EXPECT_EQ(snapshot->lastActiveAt, at("2025-03-07T10:50:00Z"));

    // New bytes come in pieces of at most 256 KiB.
    append(path, QByteArray(300 * 1024, 'x') + "\n", tick());
    scan();
    const auto reads = reader->reads(path);
    ASSERT_EQ(reads.size(), 4);
    EXPECT_EQ(reads[2].second, 262144);
    // 300 KiB plus the feed is 307,201 bytes: 262,144 in the first piece, 45,057 in the second.
    EXPECT_EQ(reads[3].second, 300 * 1024 + 1 - 262144);
}

TEST_F(CodexDesktopSessionCacheTests, ARewrittenOrReplacedFileIsReadCold) {
    const QByteArray appended = completeLine("t1", "2025-03-07T10:20:00Z");
    struct Case {
        const char *name;
        std::function<void(const QString &, const QByteArray &)> change;
        // Bytes read besides the cold read of the file as it is then.
        qint64 resumeAttempt;
        S status;
    };
    const Case cases[] = {
        {"rewritten in place, same size",
         [&](const QString &path, QByteArray base) {
             // One byte 1000 from the end changes while the size holds, so no resume is tried and
             // the newer modification time sends the file to a cold read.
             base[base.size() - 1000] = ',';
             write(path, base, tick());
         },
         0, S::running},
        {"touched", [&](const QString &path, const QByteArray &) { setModified(path, tick()); }, 0, S::running},
        {"rewritten near its end and grown",
         [&](const QString &path, QByteArray base) {
             // This byte falls within the 128 bytes before the old cursor, so the grown file's
             // anchor no longer matches.
             base[base.size() - 10] = ',';
             write(path, base + appended, tick());
         },
         anchor, S::ended},
        {"truncated",
         [&](const QString &path, const QByteArray &base) { write(path, base.first(base.size() - 500), tick()); }, 0,
         S::running},
        {"replaced by a new file",
         [&](const QString &path, const QByteArray &base) {
             // Though the new file is longer, no anchor is read: the scan goes straight to a cold
             // read.
             const QString other = write(path + ".new", base + appended, tick());
             ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
         },
         0, S::ended},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray base = baseContents();
        const QString path = write(sessionPath(), base, tick());
        ASSERT_TRUE(scan());
        c.change(path, base);
        const auto snapshot = scan();
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(bytesRead(), c.resumeAttempt + 4096 + size(path));
        EXPECT_EQ(snapshot->status, c.status);
    }

    // A changed first line stops a resume even when the bytes before the cursor are the same.
    const QString path = write(sessionPath(), baseContents(), tick());
    ASSERT_TRUE(scan());
    // Everything before the old cursor keeps its size and its last 128 bytes, so the anchor
    // matches; only the first line differs.
    write(path, baseContents(0, "/Users/me/work/apq") + appended, tick());
    const auto snapshot = scan();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->title, "apq");
    EXPECT_EQ(bytesRead(), anchor + 4096 + size(path));
}

TEST_F(CodexDesktopSessionCacheTests, AWaitingLinePastItsBoundIsDroppedAndTheNextGrowthReadCold) {
    const QString path = write(sessionPath(), baseContents(), tick());
    ASSERT_TRUE(scan());

    // The resume reads every new byte, overflows and gives way to a cold read, which widens to
    // the turn start before the long line and overflows too.
    const qint64 longLine = 600 * 1024;
    append(path, QByteArray(longLine, 'x'), tick());
    auto snapshot = scan();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->status, S::running);
    // The first line, the anchor and 600 KiB for the failed resume, then the whole file for the
    // cold read.
    EXPECT_EQ(bytesRead(), 4096 + anchor + longLine + size(path));

    // The overflowed result is cached, so repeating the scan reads nothing.
    EXPECT_EQ(scan(), snapshot);
    EXPECT_EQ(bytesRead(), 0);

    append(path, "\n" + completeLine("t1", "2025-03-07T11:00:00Z"), tick());
    snapshot = scan();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->status, S::ended);
    // No cursor was kept, so this growth goes straight to a cold read without an anchor.
    EXPECT_EQ(bytesRead(), 4096 + size(path));
}

TEST_F(CodexDesktopSessionCacheTests, AnUnsupportedFileIsRememberedByItsFirstLine) {
    const QByteArray other = metaLine({{"id", id(0)}, {"originator", "codex_vscode"}});
    QByteArray rest;
    for (int i = 0; i < 10; ++i)
        rest += otherLine("2025-03-07T10:01:00Z", 500);
    const QString path = write(sessionPath(), other + rest, tick());
    EXPECT_FALSE(scan());
    // Only the first line is read, the file being over 4 KiB.
    EXPECT_EQ(bytesRead(), 4096);
    EXPECT_FALSE(scan());
    EXPECT_EQ(bytesRead(), 0);
    // The rejection holds while the listing is unchanged, so the file isn't opened again.
    EXPECT_EQ(reader->opens(path), 0);

    append(path, startedLine("t1", "2025-03-07T10:20:00Z"), tick());
    EXPECT_FALSE(scan());
    // After growth the first line is read again and still rejected, the rest left unread.
    EXPECT_EQ(bytesRead(), 4096);

    write(path, metaLine({{"id", id(0)}}) + rest + startedLine("t1", "2025-03-07T10:20:00Z"), tick());
    const auto snapshot = scan();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->status, S::running);
    EXPECT_EQ(bytesRead(), 4096 + size(path));
}

TEST_F(CodexDesktopSessionCacheTests, TheColdWindowStartsAtTheLast512KiBAndSkipsACutFirstLine) {
    // An end without turn first, then a turn start: whether the first line counts shows in the
    // completion flag and the latest activity.
    const QByteArray first = completeLine(std::nullopt, "2025-03-07T11:00:00Z");
    const QByteArray second = startedLine("t2", "2025-03-07T10:00:00Z");
    const struct {
        const char *name;
        QByteArray lead;
        bool completionSeen;
        Date lastActiveAt;
    } cases[] = {
        {"exactly the window", "", true, at("2025-03-07T11:00:00Z")},
        {"one byte more", "x", false, at("2025-03-07T10:00:00Z")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray head = c.lead + first + second;
        const QString path =
            write(home.path() + "/window", head + paddingLine(window - (first + second).size()), clock);
        ASSERT_EQ(size(path), window + c.lead.size());
        reader->reset();
        auto file = reader->open(path);
        const auto cursor = CodexSessionFiles::coldActivityCursor(*file, size(path), clock);
        ASSERT_TRUE(cursor);
        // A single read of the last 512 KiB: from offset 0 without the lead, offset 1 with it.
        EXPECT_EQ(reader->reads(path), (QList<std::pair<quint64, qint64>>{{c.lead.size(), window}}));
        EXPECT_TRUE(cursor->visibleSummary.latestTurnIsActive);
        // With the lead, the window begins after an 'x' that has no line feed, so its first bytes
        // are the tail of a longer line and are skipped, hiding the completion and its 11:00
        // stamp.
        EXPECT_EQ(cursor->visibleSummary.hasExplicitCompletion, c.completionSeen);
        EXPECT_EQ(cursor->visibleSummary.lastActiveAt, c.lastActiveAt);
        // The cursor ends at the file's end and keeps its last 128 bytes as the anchor.
        EXPECT_EQ(cursor->offset, static_cast<quint64>(size(path)));
        EXPECT_EQ(cursor->anchor.size(), anchor);
    }
}

TEST_F(CodexDesktopSessionCacheTests, TheColdWindowDoublesUntilItHoldsATurnStart) {
    const qint64 mebibyte = 1024 * 1024;
    QByteArray contents = metaLine({{"id", id(0)}}) + startedLine("t1", "2025-03-07T10:00:00Z");
    while (contents.size() < 3 * mebibyte - 2000)
        contents += otherLine("2025-03-07T10:01:00Z", 1000);
    // Other lines fill to within 2000 bytes of 3 MiB and padding makes it exactly 3 MiB, leaving
    // the one turn start near the file start.
    contents += paddingLine(3 * mebibyte - contents.size());
    const QString path = write(sessionPath(), contents, tick());

    const auto snapshot = scan();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->status, S::running);
    EXPECT_EQ(snapshot->startedAt, at("2025-03-07T10:00:00Z"));
    // Each widening doubles the window but reads only bytes not yet read; at 4 MiB it is clamped
    // to the file start, so the last read is 1 MiB from offset 0.
    const QList<std::pair<quint64, qint64>> expected = {
        {0, 4096},                       // the first line
        {3 * mebibyte - window, window}, // 512 KiB
        {2 * mebibyte, window},          // 1 MiB
        {mebibyte, mebibyte},            // 2 MiB
        {0, mebibyte},                   // the whole file
    };
    EXPECT_EQ(reader->reads(path), expected);

    // Without a cache, the lookup by id reads the same windows.
    reader->reset();
    EXPECT_EQ(CodexSessionFiles::activitySummary(*reader, path, clock).latestTurnStartedAt, at("2025-03-07T10:00:00Z"));
    // The same windows total 3 MiB, with no separate first-line read.
    EXPECT_EQ(reader->bytes(path), 3 * mebibyte);
}

TEST_F(CodexDesktopSessionCacheTests, TrimmingDropsTheCursorsLookedAtLeast) {
    // 65 small files, oldest first: the first one looked at loses its cursor when the 65th is stored.
    for (int i = 0; i < 65; ++i)
        write(sessionPath(i), metaLine({{"id", id(i)}}) + startedLine("t1", "2025-03-07T10:00:00Z"), tick());
    ASSERT_TRUE(scan());
    ASSERT_TRUE(scan(0));
    // The repeated full scan reads nothing, file 0 included.
    EXPECT_EQ(reader->totalBytes(), 0);

    const QByteArray line = completeLine("t1", "2025-03-07T11:00:00Z");
    append(sessionPath(0), line, tick());
    EXPECT_EQ(scan(0)->status, S::ended);
    // File 0 grew after losing its cursor, so it is read cold; being small, its first line costs
    // its whole size.
    EXPECT_EQ(bytesRead(0), firstLineCost(size(sessionPath(0))) + size(sessionPath(0)));
    EXPECT_EQ(reader->totalBytes(), bytesRead(0));

    // That cold read dropped the cursor of file 1, looked at first in this scan's order.
    append(sessionPath(64), line, tick());
    append(sessionPath(1), line, tick());
    ASSERT_TRUE(scan());
    EXPECT_EQ(bytesRead(64), firstLineCost(size(sessionPath(64))) + anchor + line.size());
    // File 1 lost its cursor and is read cold, while file 64 above resumes.
    EXPECT_EQ(bytesRead(1), firstLineCost(size(sessionPath(1))) + size(sessionPath(1)));
}

TEST_F(CodexDesktopSessionCacheTests, TrimmingKeepsTheWaitingBytesWithin16MiB) {
    // 33 files each waiting for the end of a 512 KiB line: one more than 16 MiB holds.
    for (int i = 0; i < 33; ++i) {
        write(sessionPath(i),
              metaLine({{"id", id(i)}}) + startedLine("t1", "2025-03-07T10:00:00Z") + QByteArray(window, 'x'), tick());
    }
    ASSERT_TRUE(scan());

    append(sessionPath(0), "\n", tick());
    append(sessionPath(1), "\n", tick());
    ASSERT_TRUE(scan());
    // File 0 lost its waiting bytes to trimming, so its line feed brings a cold read.
    EXPECT_EQ(bytesRead(0), 4096 + size(sessionPath(0)));
    // File 1 kept them: the first line, the anchor and the one new byte.
    EXPECT_EQ(bytesRead(1), 4096 + anchor + 1);
}

TEST_F(CodexDesktopSessionCacheTests, OnlyAFullScanForgetsAVanishedFile) {
    const QString path = write(sessionPath(), baseContents(), tick());
    const QString away = home.path() + "/away.jsonl";
    const auto move = [](const QString &from, const QString &to) {
        ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    ASSERT_TRUE(scan());

    move(path, away);
    // With the file away, neither the quick scan nor one from midnight finds it, and neither
    // forgets it.
    EXPECT_TRUE(scanner.candidateSnapshots(now, std::nullopt).empty());
    EXPECT_TRUE(scanner.candidateSnapshots(now, at("2025-03-07T00:00:00Z")).empty());
    move(away, path);
    ASSERT_TRUE(scan());
    // rename keeps the modification time, so the returned file matches its cached entry and isn't
    // read.
    EXPECT_EQ(bytesRead(), 0);

    move(path, away);
    EXPECT_FALSE(scan());
    move(away, path);
    ASSERT_TRUE(scan());
    // The full scan that missed the file forgot it, so its return costs a cold read.
    EXPECT_EQ(bytesRead(), 4096 + size(path));
}
