// The Claude Code scan against real processes and real session files in a temporary home.

#include "BrindleApp/Tasks/ClaudeSessionScanner.h"
#include "StandInProcess.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Upper bound for each qWaitFor poll.
constexpr int deadlineMs = 20000;
// A fixed scan moment handed to every scan, so a terminal session's lastActiveAt can be compared
// with it exactly.
const Date now = Date::fromSecondsSince1970(1767225600);

// Sets both the access and the modification time (the two timespecs) to whole seconds; the
// newest-first order checked below follows these times, not the order of writing.
void setModified(const QString &path, double seconds) {
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// createdAt is written in milliseconds, so 1000 + i seconds becomes (1000 + i) * 1000.
QByteArray sessionJson(const QString &id, double createdAtSeconds, const QString &title) {
    return QJsonDocument(QJsonObject{{"sessionId", id}, {"createdAt", createdAtSeconds * 1000}, {"title", title}})
        .toJson();
}

TEST(ClaudeSessionScannerTests, FindsAClaudeProcessOnATerminalWithItsWorkingFolder) {
    TemporaryHome home;
    const QString claude = home.path() + "/bin/claude";
    ASSERT_TRUE(StandInProcess::installSleepCopy(claude));
    const QString folder = home.path() + "/my project";
    ASSERT_TRUE(QDir().mkpath(folder));
    StandInProcess session({claude, {}, true, folder});
    StandInProcess detached({claude, {}, false, folder});
    ASSERT_TRUE(session.isRunning() && detached.isRunning());

    const ClaudeSessionScanner scanner(home.environment());
    std::optional<ClaudeCodeSession> found;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Reset every round, so a session seen once and then lost does not pass.
            found.reset();
            for (const ClaudeCodeSession &candidate : scanner.terminalSessions(now)) {
                EXPECT_NE(candidate.id, "terminal:" + QString::number(detached.pid())) << "no terminal, no session";
                if (candidate.id == "terminal:" + QString::number(session.pid())) found = candidate;
            }
            return found.has_value();
        },
        deadlineMs));
    // The title joins the process name and the working folder's last component with a middle dot.
    EXPECT_EQ(found->title, QString::fromUtf8("claude · my project"));
    EXPECT_EQ(found->folderName, QString("my project"));
    EXPECT_EQ(found->status, ClaudeCodeSession::Status::running);
    EXPECT_EQ(found->lastActiveAt, now);
    // The pid and the pseudo-terminal name without /dev/, as StandInProcess::terminalName gives
    // it.
    EXPECT_EQ(found->origin, ClaudeCodeSession::Origin(ClaudeCodeSession::TerminalOrigin{
                                 CodexCLIProcess{session.pid(), session.terminalName()}}));
}

TEST(ClaudeSessionScannerTests, ReadsTheNewestFortySessionFilesOfBothFoldersWithinTheSizeCap) {
    TemporaryHome home;
    const ClaudeSessionScanner scanner(home.environment());
    const QStringList roots = scanner.sessionRoots();
    ASSERT_EQ(roots.size(), 2);
    // Paths relative to the home, as writeFile takes them: mid drops the home prefix and its
    // slash; the files sit two folders deep under each root.
    const QString macFolder = roots[0].mid(home.path().size() + 1) + "/a/b/";
    const QString linuxFolder = roots[1].mid(home.path().size() + 1) + "/c/d/";

    // 41 readable files: the oldest is never read, though one of the 40 is archived.
    for (int i = 0; i < 41; ++i) {
        // Odd indices go to the first root and even ones to the second, so the newest forty are
        // spread over both.
        const QString id = QString("local_s%1").arg(i);
        const QString path =
            home.writeFile((i % 2 ? macFolder : linuxFolder) + id + ".json", sessionJson(id, 1000 + i, id));
        // Times 2000 to 2040 make local_s40 the newest file and local_s0 the oldest.
        setModified(path, 2000 + i);
    }
    // Rewritten as archived, local_s40 still takes one of the forty places but yields no session:
    // 41 files, minus the oldest, minus the archived one, gives 39.
    home.writeFile(linuxFolder + "local_s40.json",
                   QJsonDocument(QJsonObject{{"sessionId", "local_s40"}, {"isArchived", true}}).toJson());
    // The rewrite refreshed its time, so it is set back to 2040.
    setModified(home.path() + "/" + linuxFolder + "local_s40.json", 2040);
    // Its fresh time makes it the newest file, yet it takes none of the forty places; otherwise
    // local_s1 would drop out too and only 38 ids would remain.
    home.writeFile(linuxFolder + "other.json", sessionJson("local_other", 1, "not a session file"));

    QStringList ids;
    for (const ClaudeCodeSession &session : scanner.desktopSessions(now))
        ids.append(session.id);
    EXPECT_EQ(ids.size(), 39);
    EXPECT_FALSE(ids.contains("local_s0")) << "the 41st newest file is not read";
    EXPECT_FALSE(ids.contains("local_s40")) << "archived";
    EXPECT_EQ(ids.first(), "local_s39") << "newest file first";
}

TEST(ClaudeSessionScannerTests, AFileOfExactlyTwoMebibytesIsReadAndOneByteMoreIsNot) {
    TemporaryHome home;
    const ClaudeSessionScanner scanner(home.environment());
    const QString folder = scanner.sessionRoots()[1].mid(home.path().size() + 1) + "/x/y/";
    // The same path is rewritten each round, so the second scan sees only the file one byte over
    // the limit.
    for (const qint64 size : {ClaudeSessionScanner::fileSizeLimit, ClaudeSessionScanner::fileSizeLimit + 1}) {
        SCOPED_TRACE(size);
        QByteArray json = sessionJson("local_big", 1000, "big");
        // Trailing spaces keep the JSON valid while bringing the file to exactly size bytes.
        json.append(QByteArray(size - json.size(), ' '));
        home.writeFile(folder + "local_big.json", json);
        EXPECT_EQ(scanner.desktopSessions(now).size(), size == ClaudeSessionScanner::fileSizeLimit ? 1 : 0);
    }
}

} // namespace
