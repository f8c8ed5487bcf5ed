// Drives the real BrindleApp from outside: a temporary home, a scripted Codex app-server, and the
// signals a desktop session sends.

#include "ChildProcessEnvironment.h"
#include "NodeScoreFixture.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/types.h>

namespace {

// A safety net, not a pace: the sanitized application needs about 2 s of CPU to start and draw,
// which a machine at load 30 stretches past half a minute.
constexpr int deadlineMs = 180000;

// Written to fakeDir()/script by SetUp. Its two read/send pairs answer the two requests that the
// tests wait to see in received().
const QByteArray script = R"(read
send {"id":$ID,"result":{"userAgent":"codex_cli_rs/0.0.0"}}
read
send {"id":$ID,"result":{"rateLimits":{"limitId":"codex","primary":{"usedPercent":25,"windowDurationMins":300,"resetsAt":4102444800},"planType":"plus"}}}
)";

// The children of `parent`, from /proc.
QList<pid_t> childrenOf(qint64 parent) {
    // Scans each numeric /proc entry and keeps those whose parent pid equals parent, so only
    // direct children are found.
    QList<pid_t> children;
    QDirIterator entries(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString path = entries.next();
        bool isNumber = false;
        const pid_t pid = entries.fileName().toInt(&isNumber);
        // Skips entries such as self that are not pids.
        if (!isNumber) continue;
        QFile stat(path + QStringLiteral("/stat"));
        // A process that ended between listing and opening is skipped.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks, so read after its last ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // For "123 (my app) S 456 ...", the text after ')' and its blank is "S 456 ...", so
        // fields[0] is the state S and fields[1] is the parent pid 456.
        if (fields.size() > 1 && fields[1].toLongLong() == parent) children << pid;
    }
    return children;
}

bool isGone(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file means the pid no longer exists.
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const QByteArray state = line.mid(line.lastIndexOf(')') + 2, 1);
    // A zombie (Z) has ended but not been reaped, and X is dead, so both count as gone.
    return state == "Z" || state == "X";
}

class TrayApplicationProcessTests : public ::testing::Test {
protected:
    // The script must be on disk before start() launches the app and the fake server reads it.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(fakeDir()));
        QFile file(fakeDir() + QStringLiteral("/script"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
    }

    void TearDown() override {
        // Kills a process left running by a failed assertion, so it does not outlive the test.
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(deadlineMs);
        }
    }

    QString fakeDir() const { return home.path() + QStringLiteral("/fake-codex"); }

    // extra is taken by value and gains two entries on top of the caller's variables such as
    // XDG_DATA_HOME: the fake server to run and its folder.
    void start(const QStringList &arguments = {}, QHash<QString, QString> extra = {}) {
        extra.insert(QStringLiteral("BRINDLE_CODEX_PATH"), QStringLiteral(BRINDLE_FAKE_CODEX_APP_SERVER));
        extra.insert(QStringLiteral("FAKE_CODEX_DIR"), fakeDir());
        app.setProcessEnvironment(childProcessEnvironment(home, extra));
        app.setProgram(QStringLiteral(BRINDLE_APP_EXECUTABLE));
        // The same QProcess may be started again once the previous run has finished, as the panel
        // preview test does.
        app.setArguments(arguments);
        app.start();
        ASSERT_TRUE(app.waitForStarted(deadlineMs));
    }

    QList<QByteArray> received() const {
        QFile file(fakeDir() + QStringLiteral("/received-1"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        // The trailing line end yields an empty last piece, removed below. A missing file gives an
        // empty list, so the waits keep polling.
        QList<QByteArray> lines = file.readAll().split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

    TemporaryHome home;
    QProcess app;
};

TEST_F(TrayApplicationProcessTests, SigtermEndsTheAppCleanlyAndTheCodexChildWithIt) {
    start();
    // The first reading runs at launch: initialise, then ask for the rate limits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().size() >= 2; }, deadlineMs))
        << app.readAllStandardError().toStdString();
    // Read while the app is up, so the child's pid is still known after the app has gone.
    const QList<pid_t> children = childrenOf(app.processId());
    ASSERT_EQ(children.size(), 1) << "the Codex app-server runs as the application's child";

    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGTERM), 0);
    ASSERT_TRUE(app.waitForFinished(deadlineMs));
    // A normal exit with code 0 means the app handled SIGTERM and returned instead of being ended
    // by it.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();

    EXPECT_TRUE(QFile::exists(fakeDir() + QStringLiteral("/terminated-1"))) << "the child was sent SIGTERM";
    // Polls because the child may still be exiting after the app has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return isGone(children.first()); }, deadlineMs));
    EXPECT_FALSE(QFile::exists(fakeDir() + QStringLiteral("/launch-2"))) << "no second child was started";

    // The launch went through the real settings file in the temporary home.
    QFile settings(home.path() + QStringLiteral("/.config/brindle/local.tessmark.brindle.json"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("hasShownAutoRefreshNotice"));
}

TEST_F(TrayApplicationProcessTests, SigintQuitsTheSameWay) {
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().size() >= 2; }, deadlineMs));
    // The same checks as for SIGTERM: a normal exit with code 0 and the child told to end.
    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGINT), 0);
    ASSERT_TRUE(app.waitForFinished(deadlineMs));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(fakeDir() + QStringLiteral("/terminated-1")));
}

TEST_F(TrayApplicationProcessTests, ThePanelPreviewWritesAPictureOfThePanelAndEnds) {
    const QString shot = home.path() + QStringLiteral("/panel.png");
    // A preview run writes the picture and exits on its own, so the test waits for the end instead
    // of sending a signal.
    start({QStringLiteral("--notch-preview"), QStringLiteral("--state"), QStringLiteral("tasks"),
           QStringLiteral("--snapshot"), shot, QStringLiteral("--status-panel")});
    ASSERT_TRUE(app.waitForFinished(deadlineMs));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardOutput().toStdString();
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    // 640 pixels wide, twice 320; the height only has a lower bound.
    EXPECT_EQ(picture.width(), 320 * 2);
    EXPECT_GT(picture.height(), 200);
    // launch-1 would appear if the preview had started the server child.
    EXPECT_FALSE(QFile::exists(fakeDir() + QStringLiteral("/launch-1"))) << "no application was started";

    // A picture that cannot be written says so and does not claim success.
    start({QStringLiteral("--notch-preview"), QStringLiteral("--snapshot"),
           home.path() + QStringLiteral("/missing/folder/panel.png"), QStringLiteral("--status-panel")});
    ASSERT_TRUE(app.waitForFinished(deadlineMs));
    // Exit code 1 and the failing path on standard output mark the failed write.
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_TRUE(app.readAllStandardOutput().contains("missing/folder/panel.png"));
}

// Strongly blue pixels: the Codex bar when a run with a Codex score is shown.
int bluePixels(const QImage &image) {
    // Counts pixels with blue above 200, red below 60 and green strictly between 100 and 160: (30,
    // 130, 230) counts, (30, 170, 230) does not.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.blue() > 200 && color.red() < 60 && color.green() > 100 && color.green() < 160) ++count;
        }
    return count;
}

// The window's fonts make the first picture of a loaded machine slow; one picture per test.
constexpr int previewDeadlineMs = 100000;

TEST_F(TrayApplicationProcessTests, TheNodeScorePreviewPhotographsTheWindowOverTheStoredHistory) {
    const QString data = home.path() + QStringLiteral("/xdg-data");
    const QString history = data + QStringLiteral("/Brindle/node-tests.json");
    NodeScoreFixture::write(data + QStringLiteral("/Brindle"), NodeScoreFixture::history());
    QFile stored(history);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The stored bytes before the run, compared with those read after it.
    const QByteArray before = stored.readAll();
    stored.close();

    const QString shot = home.path() + QStringLiteral("/nodes.png");
    start({QStringLiteral("--node-scores-preview"), QStringLiteral("--snapshot"), shot},
          {{QStringLiteral("XDG_DATA_HOME"), data}});
    ASSERT_TRUE(app.waitForFinished(previewDeadlineMs));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardOutput().toStdString();
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1120, 760)); // the offscreen screen draws one pixel per point
    EXPECT_GT(bluePixels(picture), 3000) << "the newest run's Codex bar";
    EXPECT_FALSE(QFile::exists(fakeDir() + QStringLiteral("/launch-1"))) << "no application was started";
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), before) << "showing the history never writes it";
}

TEST_F(TrayApplicationProcessTests, TheNodeScorePreviewWithoutHistoryPhotographsTheEmptyWindow) {
    const QString shot = home.path() + QStringLiteral("/empty.png");
    start({QStringLiteral("--node-scores-preview"), QStringLiteral("--snapshot"), shot},
          {{QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/no-data")}});
    ASSERT_TRUE(app.waitForFinished(previewDeadlineMs));
    EXPECT_EQ(app.exitCode(), 0);
    const QImage empty(shot);
    ASSERT_EQ(empty.size(), QSize(1120, 760));
    // Fewer than 1500 blue pixels, against more than 3000 when a history is shown.
    EXPECT_LT(bluePixels(empty), 1500);
    // Showing an empty history creates no file.
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/no-data/Brindle/node-tests.json")));
}

TEST_F(TrayApplicationProcessTests, TheNodeScorePreviewSaysWhenItCannotWriteThePicture) {
    start({QStringLiteral("--node-scores-preview"), QStringLiteral("--snapshot"),
           home.path() + QStringLiteral("/missing/folder/nodes.png")},
          {{QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/no-data")}});
    ASSERT_TRUE(app.waitForFinished(previewDeadlineMs));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1) << "a picture that was not written is no success";
    EXPECT_TRUE(app.readAllStandardOutput().contains("missing/folder/nodes.png"));
}

} // namespace

namespace {

// A second instance in the same environment reports the first and exits; once the first is killed,
// the next start runs anyway.
TEST_F(TrayApplicationProcessTests, ASecondStartHandsOverAndACrashedFirstBlocksNothing) {
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().size() >= 2; }, deadlineMs))
        << app.readAllStandardError().toStdString();

    // Started twice, as autostart and a click in the menu would: the second ends at once.
    for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("--show-island")}}) {
        QProcess second;
        // The same environment means the same home, so the second start finds the first's lock and
        // socket.
        second.setProcessEnvironment(app.processEnvironment());
        second.start(QStringLiteral(BRINDLE_APP_EXECUTABLE), arguments);
        ASSERT_TRUE(second.waitForFinished(deadlineMs));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        // Exactly one line on standard output: the notice that the app already runs.
        const QList<QByteArray> lines = second.readAllStandardOutput().trimmed().split('\n');
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().startsWith("Varnel is already running")) << lines.first().toStdString();
    }
    EXPECT_EQ(app.state(), QProcess::Running) << "the first is left alone";
    EXPECT_FALSE(QFile::exists(fakeDir() + QStringLiteral("/launch-2"))) << "one Codex child, the first's";

    // A first that was killed leaves its lock and socket behind; the next start runs all the same.
    app.kill();
    ASSERT_TRUE(app.waitForFinished(deadlineMs));
    // This start must run as the first one, which shows when launch-2 appears as it starts its own
    // server child.
    start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(fakeDir() + QStringLiteral("/launch-2")); }, deadlineMs))
        << app.readAllStandardError().toStdString();
    EXPECT_EQ(app.state(), QProcess::Running);
}

} // namespace
