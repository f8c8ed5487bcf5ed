/*
 * Runs the watched walk and the session scanner over real inotify watches and checks each against
 * a plain full walk or a full-walk scanner. CountingInotify wraps InotifyFolderChangeSource and
 * counts watch calls, one for each folder listing, so each case can assert how many folders were
 * listed again after a change. Fixture cases change one thing in a small tree, then demand the
 * same listing as a full walk, the expected number of re-listings, and none on an immediate second
 * walk. Further tests cover a root that moves away and returns, a queue overflow, and a seeded
 * random run of session edits.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopSessionScanner.h"
#include "BrindleCore/Foundation/WatchedFolderWalk.h"
#include "Platform/Linux/InotifyFolderChangeSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

// Real inotify watches under the walks: every change a listing can show is seen, an unchanged tree
// is not listed, and the scanners decide exactly what a full walk every tick decides.

namespace {

// The real watches, counting the folders watched: a folder is watched each time it is listed.
class CountingInotify final : public FolderChangeSource {
public:
    // Counts before delegating, so a watch that fails still counts as a listing.
    std::optional<int> watch(const QByteArray &folder) override {
        ++*watches;
        return inotify.watch(folder);
    }
    void take(std::vector<Change> &changes) override { inotify.take(changes); }

    InotifyFolderChangeSource inotify;
    // Shared, so that Watched can read the count after the source has been moved into
    // FolderTreeWatch.
    std::shared_ptr<int> watches = std::make_shared<int>(0);
};

struct Watched {
    Watched() {
        auto counting = std::make_unique<CountingInotify>();
        listings = counting->watches;
        // FolderTreeWatch takes ownership of the counting source; only the shared counter stays
        // reachable here.
        watch = std::make_shared<FolderTreeWatch>(std::move(counting));
    }
    // Folders listed since the last call.
    int listed() { return std::exchange(*listings, 0); }

    std::shared_ptr<int> listings;
    std::shared_ptr<FolderTreeWatch> watch;
};

// The modification time alone, as a write does; with `accessed`, both times, as `touch` does (which
// the system reports differently).
void setModified(const QString &path, double seconds, bool accessed = false) {
    // Splits the seconds into whole and fraction: 1700000000.25 gives tv_sec 1700000000 and
    // tv_nsec 250000000.
    const double whole = std::floor(seconds);
    const struct timespec time { static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9) };
    // Without accessed, the access time is UTIME_OMIT and left as it was; the second entry always
    // sets the modification time.
    const struct timespec times[2] = {accessed ? time : timespec{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << qPrintable(path);
}

void write(const QString &path, const QByteArray &contents = "{}\n", QIODevice::OpenMode mode = QIODevice::WriteOnly) {
    // The parents are made first, so writing into a new day's folder also creates that folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(mode)) << qPrintable(path);
    ASSERT_EQ(file.write(contents), contents.size());
}

bool rename(const QString &from, const QString &to) {
    // Calls ::rename directly, so a move is one system call whether it moves a file or a folder.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Everything a listing tells of a file, in the order given.
QStringList described(const std::vector<FolderWalk::File> &files) {
    QStringList lines;
    // Each line includes size, modification time to the nanosecond, device and inode, so a walk
    // that missed any of these changes would compare unequal.
    for (const FolderWalk::File &file : files)
        lines << QStringLiteral("%1 %2 %3.%4 %5:%6")
                     .arg(QFile::decodeName(file.path))
                     .arg(file.size)
                     .arg(file.modified.tv_sec)
                     .arg(file.modified.tv_nsec)
                     .arg(file.device)
                     .arg(file.inode);
    return lines;
}

QStringList walked(WatchedFolderWalk &walk, const QString &root) {
    std::vector<FolderWalk::File> found;
    // The watched walk fills found and decides for itself which folders to list again.
    walk.files(QFile::encodeName(root), found);
    return described(found);
}

QStringList fullWalk(const QString &root, const FolderWalk::Options &options) {
    return described(FolderWalk::files(QFile::encodeName(root), options));
}

FolderWalk::Options sortedWithHidden() {
    // Sorted, so that both walks list in the same order; with hidden files, so that the .index
    // case appears.
    FolderWalk::Options options;
    options.includeHidden = true;
    options.sorted = true;
    return options;
}

class InotifyFolderWalkTests : public testing::Test {
protected:
    InotifyFolderWalkTests() {
        // Four files give five folders: root, 2025, 2025/03, 2025/03/06 and 2025/03/07, hence the
        // five listings of the first walk.
        for (const char *name : {"a.jsonl", "2025/03/07/x.jsonl", "2025/03/07/y.jsonl", "2025/03/06/z.jsonl"})
            write(root() + u'/' + QLatin1String(name));
    }
    QString root() const { return dir.path() + "/home/sessions"; }
    QString at(const char *name) const { return root() + u'/' + QLatin1String(name); }

    QTemporaryDir dir;
    Watched watched;
    // Declared after dir and watched, so the walk is built on the counting watch; the constructor
    // body then writes the files before any walk.
    WatchedFolderWalk walk{sortedWithHidden(), watched.watch};
};

} // namespace

TEST_F(InotifyFolderWalkTests, EachChangeIsSeenAndOnlyTheFoldersItTouchedAreListedAgain) {
    ASSERT_EQ(walked(walk, root()), fullWalk(root(), sortedWithHidden()));
    EXPECT_EQ(watched.listed(), 5);

    struct Case {
        const char *what;
        std::function<void()> change;
        int listed;
    };
    // A change to a file lists only its folder, and a move lists both folders. Adding the deep
    // folder lists 2025 plus 04, 04/01, deep and er. Renaming 04/01 lists 04 plus 04/02, deep and
    // er. Removing 04 lists only 2025.
    const Case cases[] = {
        {"a file appended", [&] { write(at("2025/03/07/x.jsonl"), "more\n", QIODevice::Append); }, 1},
        {"a modification time set", [&] { setModified(at("2025/03/06/z.jsonl"), 1700000000.25); }, 1},
        {"both times set", [&] { setModified(at("2025/03/06/z.jsonl"), 1600000000.5, true); }, 1},
        {"a file added", [&] { write(at("2025/03/07/new.jsonl")); }, 1},
        {"a hidden file added", [&] { write(at(".index")); }, 1},
        {"a file removed", [&] { ASSERT_TRUE(QFile::remove(at("a.jsonl"))); }, 1},
        {"a file renamed", [&] { ASSERT_TRUE(rename(at("2025/03/07/y.jsonl"), at("2025/03/07/y2.jsonl"))); }, 1},
        {"a file moved to another folder",
         [&] { ASSERT_TRUE(rename(at("2025/03/07/x.jsonl"), at("2025/03/06/x.jsonl"))); }, 2},
        // The parent changed; the four new folders are listed as the walk meets them.
        {"a folder added deep below", [&] { write(at("2025/04/01/deep/er/d.jsonl")); }, 5},
        {"a file added in the new folder", [&] { write(at("2025/04/01/deep/er/e.jsonl")); }, 1},
        {"a folder renamed", [&] { ASSERT_TRUE(rename(at("2025/04/01"), at("2025/04/02"))); }, 4},
        {"a folder removed", [&] { ASSERT_TRUE(QDir(at("2025/04")).removeRecursively()); }, 1},
        {"nothing", [] {}, 0},
    };
    for (const Case &c : cases) {
        c.change();
        EXPECT_EQ(walked(walk, root()), fullWalk(root(), sortedWithHidden())) << c.what;
        // Walking once more and seeing zero listings shows that the change was used up by the
        // first walk.
        EXPECT_EQ(watched.listed(), c.listed) << c.what;
        EXPECT_EQ(walked(walk, root()), fullWalk(root(), sortedWithHidden())) << c.what << ", again";
        EXPECT_EQ(watched.listed(), 0) << c.what << ", again";
    }
}

TEST_F(InotifyFolderWalkTests, ARootThatGoesAwayAndComesBackIsWalkedAfresh) {
    walked(walk, root());
    ASSERT_TRUE(rename(root(), dir.path() + "/away"));
    // While the root is gone, the walk yields nothing, both times.
    EXPECT_TRUE(walked(walk, root()).isEmpty());
    EXPECT_TRUE(walked(walk, root()).isEmpty());

    ASSERT_TRUE(rename(dir.path() + "/away", root()));
    EXPECT_EQ(walked(walk, root()), fullWalk(root(), sortedWithHidden()));
    // The counter is cleared so that the next walk can be shown to list nothing.
    watched.listed();
    EXPECT_EQ(walked(walk, root()), fullWalk(root(), sortedWithHidden()));
    EXPECT_EQ(watched.listed(), 0);

    // A folder above the root moved away tells the root's watch nothing; another tree now stands
    // at the root's path.
    ASSERT_TRUE(rename(dir.path() + "/home", dir.path() + "/old-home"));
    write(at("2026/01/01/other.jsonl"));
    EXPECT_EQ(walked(walk, root()), fullWalk(root(), sortedWithHidden()));
    EXPECT_EQ(walked(walk, root()), fullWalk(root(), sortedWithHidden()));
    // The four listings are the new tree's root, 2026, 2026/01 and 2026/01/01, counted over both
    // walks; the second walk adds none.
    EXPECT_EQ(watched.listed(), 4);
}

TEST_F(InotifyFolderWalkTests, LostChangesListEveryFolderAgain) {
    QFile limit("/proc/sys/fs/inotify/max_queued_events");
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    // The kernel's limit on queued inotify events; the loop below makes one more change than that.
    const int queued = limit.readAll().trimmed().toInt();
    if (queued > 100000) GTEST_SKIP() << "the queue holds " << queued << " events; filling it takes too long";

    walked(walk, root());
    watched.listed();
    // Two names in turn, so that the queue cannot fold the events into one; then the change that
    // no longer fits.
    for (int i = 0; i <= queued; ++i)
        setModified(at(i % 2 ? "2025/03/07/x.jsonl" : "2025/03/07/y.jsonl"), 1700000000 + i);
    // This file comes after the overflow, so no event reports it; the walk must still show it.
    write(at("2025/03/06/unheard.jsonl"));
    EXPECT_EQ(walked(walk, root()), fullWalk(root(), sortedWithHidden()));
    // After the loss, each of the five folders is listed again, and the next walk lists none.
    EXPECT_EQ(watched.listed(), 5);
    EXPECT_EQ(walked(walk, root()), fullWalk(root(), sortedWithHidden()));
    EXPECT_EQ(watched.listed(), 0);
}

namespace {

QByteArray line(const QString &json) { return json.toUtf8() + '\n'; }

QString iso(double seconds) { return Iso8601::format(Date::fromSecondsSince1970(seconds), true); }

// A day's folder under the sessions folder, in UTC.
QString dayFolder(const QString &sessions, double seconds) {
    // Turns the seconds into their UTC day and appends it as /yyyy/MM/dd, so sessions written
    // either side of midnight land in different folders.
    return sessions + Date::fromSecondsSince1970(seconds).toQDateTime().toUTC().toString("/yyyy/MM/dd");
}

} // namespace

// The scanner over watched folders against one that walks everything on every tick, over a seeded
// run of ticks that writes, ends, touches, renames and removes sessions while the hours pass and
// the days roll over.
TEST(InotifyScannerTests, ScansDecideOverTicksWhatFullWalksDecide) {
    QTemporaryDir dir;
    const QString sessions = dir.path() + "/.codex/sessions";
    QDir().mkpath(sessions);
    Watched watched;
    // Both scanners read the same folder in UTC; only this one gets the shared FolderTreeWatch,
    // which watchedWalk below also uses.
    CodexDesktopSessionScanner watchedScanner(sessions, QTimeZone::utc(), DesktopSessionFileReader::system(),
                                              watched.watch);
    CodexDesktopSessionScanner fullScanner(sessions, QTimeZone::utc());
    WatchedFolderWalk watchedWalk(sortedWithHidden(), watched.watch);

    // A fixed seed, so every run takes the same actions and times.
    std::mt19937 random(44);
    double now = 1741300000; // 2025-03-06 22:26 UTC
    std::vector<QString> files;
    int made = 0;
    int unchangedTicks = 0;
    for (int tick = 0; tick < 60; ++tick) {
        // files is never empty when pick runs: an empty list forces the create branch, and removal
        // needs more than two files.
        const auto pick = [&] { return files[std::uniform_int_distribution<size_t>(0, files.size() - 1)(random)]; };
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        // Actions 0 to 9: 0 and 1 create a session, 2 appends a start event, 3 a completion, 4
        // sets a file's time back one minute, 5 removes, 6 moves a file into the current day's
        // folder, 7 adds a hidden file, and the rest change nothing.
        if (action <= 1 || files.empty()) {
            // The id carries a counter padded to four digits, so the third session gets 0003 right
            // after the 019a prefix.
            const QString id = QStringLiteral("019a%1-0000-7000-8000-000000000000").arg(++made, 4, 10, QChar('0'));
            const QString path = dayFolder(sessions, now) + "/rollout-" +
                                 Date::fromSecondsSince1970(now).toQDateTime().toUTC().toString("yyyy-MM-ddTHH-mm-ss") +
                                 "-" + id + ".jsonl";
            write(path, line(R"({"type":"session_meta","payload":{"id":")" + id +
                             R"(","originator":"codex_work_desktop","cwd":"/home/me/p"}})"));
            files.push_back(path);
        } else if (action == 2) {
            write(pick(),
                  line(R"({"timestamp":")" + iso(now) +
                       R"(","type":"event_msg","payload":{"type":"task_started",)"
                       R"("turn_id":"t)" +
                       QString::number(tick) + R"("}})"),
                  QIODevice::Append);
        } else if (action == 3) {
            write(pick(),
                  line(R"({"timestamp":")" + iso(now) + R"(","type":"event_msg","payload":{"type":"task_complete"}})"),
                  QIODevice::Append);
        } else if (action == 4) {
            setModified(pick(), now - 60);
        } else if (action == 5 && files.size() > 2) {
            const QString gone = pick();
            ASSERT_TRUE(QFile::remove(gone));
            std::erase(files, gone);
        } else if (action == 6) {
            const QString from = pick();
            // If the file already sits in the current day's folder, from and to are the same path
            // and the rename changes nothing.
            const QString to = dayFolder(sessions, now) + "/" + QFileInfo(from).fileName();
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(rename(from, to));
            std::replace(files.begin(), files.end(), from, to);
        } else if (action == 7) {
            write(dayFolder(sessions, now) + "/.hidden-" + QString::number(tick));
        } else {
            ++unchangedTicks;
        }
        // Up to four hours pass per tick, so over 60 ticks the days roll over several times.
        now += std::uniform_real_distribution<double>(0, 4 * 3600)(random);
        const Date moment = Date::fromSecondsSince1970(now);

        // Candidate lists are sorted by id before comparing, so only their contents must match.
        const auto byID = [](std::vector<CodexDesktopThreadSnapshot> snapshots) {
            std::sort(snapshots.begin(), snapshots.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
            return snapshots;
        };
        ASSERT_EQ(byID(watchedScanner.candidateSnapshots(moment, CodexDesktopSessionScanner::distantPast)),
                  byID(fullScanner.candidateSnapshots(moment, CodexDesktopSessionScanner::distantPast)))
            << "tick " << tick;
        ASSERT_EQ(watchedScanner.snapshots(moment), fullScanner.snapshots(moment)) << "tick " << tick;
        // A cutoff six hours back tests the filtering of candidates by time.
        const Date since = Date::fromSecondsSince1970(now - 6 * 3600);
        ASSERT_EQ(byID(watchedScanner.candidateSnapshots(moment, since)),
                  byID(fullScanner.candidateSnapshots(moment, since)))
            << "tick " << tick;
        ASSERT_EQ(walked(watchedWalk, sessions), fullWalk(sessions, sortedWithHidden())) << "tick " << tick;
    }
    // Guards that the seed gave enough quiet ticks and new sessions for the comparison to mean
    // something.
    EXPECT_GT(unchangedTicks, 5);
    EXPECT_GT(made, 8);
}
