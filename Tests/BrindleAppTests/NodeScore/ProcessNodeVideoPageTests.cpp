/*
 * Tests ProcessNodeVideoPage with small shell scripts, written into temporary folders, in place of
 * the probe program. The page finds the program, writes one JSON request line to its input, turns
 * each JSON line of its output into a posted message, and ends its input when cleared. A
 * StandardNodeVideoProbe built on such a page is checked to end with a reason when the program
 * crashes, exits early, cannot start or is given a proxy it cannot use. The last test runs this
 * test binary again as a child app, to see that a program which ignores the end of its input does
 * not outlive the app.
 */
#include "BrindleApp/NodeScore/NodeVideoPageDocument.h"
#include "BrindleApp/NodeScore/ProcessNodeVideoPage.h"
#include "BrindleApp/NodeScore/StandardNodeVideoProbe.h"
#include "ManualScheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A stand-in for the probe program: it notes what it was asked and on which display, posts one
// sample, and leaves when its input ends.
const QByteArray standIn = R"(#!/bin/sh
read -r request
printf '%s\n' "$request" > "$0.request"
printf '%s\n' "$QT_QPA_PLATFORM" > "$0.platform"
printf 'not json\n{"elapsed":15,"advanced":15,"quality":"hd720"}\n'
cat > /dev/null
touch "$0.ended"
)";

// Writes `text` to `name` in `dir`, makes it owner-executable so it can run as the program, and
// returns its path; a failed open is reported through EXPECT_TRUE, but the path is still returned.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// With no program present, locate gives an empty string. A copy beside the app's own folder is
// found first. For an app at bin/BrindleApp, the lookup goes to the sibling lib/brindle folder, so
// the copy there is found.
TEST(ProcessNodeVideoPageTests, FoundBesideTheAppOrInstalledBesideTheOtherHelpers) {
    QTemporaryDir dir;
    const QString name = QString::fromLatin1(ProcessNodeVideoPage::programName);
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"build"_s) && QDir(dir.path()).mkpath(u"bin"_s) &&
                QDir(dir.path()).mkpath(u"lib/brindle"_s));
    EXPECT_EQ(ProcessNodeVideoPage::locate(dir.filePath(u"build/BrindleApp"_s)), QString());
    const QString beside = write(dir, u"build/"_s + name, "#!/bin/sh\n");
    EXPECT_EQ(ProcessNodeVideoPage::locate(dir.filePath(u"build/BrindleApp"_s)), beside);
    const QString installed = write(dir, u"lib/brindle/"_s + name, "#!/bin/sh\n");
    EXPECT_EQ(ProcessNodeVideoPage::locate(dir.filePath(u"bin/BrindleApp"_s)), installed);
}

TEST(ProcessNodeVideoPageTests, WithoutTheProgramOrAsRootNothingPlaysAndItSaysWhy) {
    // An empty program path makes the page unavailable, and the reason names the program it looked
    // for.
    ProcessNodeVideoPage missing({}, false);
    ASSERT_TRUE(missing.unavailableReason().has_value());
    EXPECT_TRUE(missing.unavailableReason()->contains(QString::fromLatin1(ProcessNodeVideoPage::programName)));
    missing.load(u"<html></html>"_s, QUrl(u"https://probe.invalid/"_s), u"t"_s);
    // An unavailable page ignores load, so no process is ever started.
    EXPECT_EQ(missing.process(), nullptr);

    // The root flag alone makes the page unavailable, even with a program that exists.
    ProcessNodeVideoPage root(u"/bin/true"_s, true);
    EXPECT_EQ(root.unavailableReason(), u"以 root 身份运行时 Chromium 沙箱无法启用，不进行视频播放"_s);
    root.load(u"<html></html>"_s, QUrl(u"https://probe.invalid/"_s), u"t"_s);
    EXPECT_EQ(root.process(), nullptr);
}

TEST(ProcessNodeVideoPageTests, TheProgramPlaysForTheRunAndLeavesWithIt) {
    QTemporaryDir dir;
    const QString program = write(dir, u"probe"_s, standIn);
    QList<QUrl> asked;
    // The chooser is asked for the proxy of each URL the page will fetch; `asked` records them so
    // the single URL can be checked below.
    ProcessNodeVideoPage page(program, false, [&asked](const QUrl &url) {
        asked.append(url);
        return ProxyChoice::parse(u"socks5://me:pw@127.0.0.1:1080"_s);
    });
    EXPECT_EQ(page.unavailableReason(), std::nullopt);
    QList<QJsonObject> posted;
    QObject::connect(&page, &NodeVideoPage::posted, [&posted](const QJsonObject &message) { posted.append(message); });
    page.load(u"<html>页</html>"_s, QUrl(u"https://probe.invalid/"_s), u"token-1"_s);
    QPointer<QProcess> process = page.process();
    ASSERT_TRUE(process);

    ASSERT_TRUE(QTest::qWaitFor([&posted] { return !posted.isEmpty(); }, 30000));
    EXPECT_EQ(posted,
              (QList<QJsonObject>{QJsonObject{{u"elapsed"_s, 15}, {u"advanced"_s, 15}, {u"quality"_s, u"hd720"_s}}}));
    QFile request(program + u".request"_s);
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    // The first line the program read is the request: the page's html, origin and token, and the
    // chosen proxy split into kind, host, port, user and password.
    EXPECT_EQ(QJsonDocument::fromJson(request.readAll()).object(),
              (QJsonObject{{u"html"_s, u"<html>页</html>"_s},
                           {u"origin"_s, u"https://probe.invalid/"_s},
                           {u"token"_s, u"token-1"_s},
                           {u"proxy"_s, QJsonObject{{u"kind"_s, u"socks5"_s},
                                                    {u"host"_s, u"127.0.0.1"_s},
                                                    {u"port"_s, 1080},
                                                    {u"user"_s, u"me"_s},
                                                    {u"password"_s, u"pw"_s}}}}));
    // The way to the player's host, which the video comes from as well.
    EXPECT_EQ(asked, QList<QUrl>{NodeVideoPageDocument::playerScript()});
    QFile platform(program + u".platform"_s);
    ASSERT_TRUE(platform.open(QIODevice::ReadOnly));
    // The program was started with QT_QPA_PLATFORM set to offscreen.
    EXPECT_EQ(platform.readAll(), "offscreen\n");

    // Clearing the page ends the program's input: it leaves by itself, and the page lets it go.
    page.clear();
    // The page lets go of its process at once, while the QPointer keeps tracking the QProcess
    // until it is deleted.
    EXPECT_EQ(page.process(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + u".ended"_s) && !process; }, 30000));
}

TEST(ProcessNodeVideoPageTests, AProgramThatDiesOrLeavesEndsTheProbeAtOnceWithHowItEnded) {
    struct Case {
        const char *name;
        QByteArray script;
        QString reason;
    };
    // Each reason is built from how the program ended plus what it wrote to stderr. When it
    // crashes after writing two lines, only the last line, "renderer died", is kept. When it
    // writes nothing, the reason has no colon part.
    const std::vector<Case> cases{
        {"crashes", "#!/bin/sh\nread -r request\necho 'starting' >&2\necho 'renderer died' >&2\nkill -SEGV $$\n",
         u"视频探测程序因信号 11 异常退出：renderer died"_s},
        {"says why and exits 1", "#!/bin/sh\nread -r request\nprintf 'could not open the display' >&2\nexit 1\n",
         u"视频探测程序提前退出，退出码 1：could not open the display"_s},
        {"leaves at once without a word", "#!/bin/sh\nexit 0\n", u"视频探测程序提前退出，退出码 0"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The probe's clock never moves: only the program's end can finish it.
        ManualScheduler scheduler;
        auto *page = new ProcessNodeVideoPage(write(dir, u"probe"_s, c.script), false);
        StandardNodeVideoProbe probe(page, scheduler);
        std::optional<NodeMetric> result;
        probe.run([&result](NodeMetric metric) { result = metric; });
        // The scheduler is never advanced, so a result can only come from the program ending.
        ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 30000));
        EXPECT_EQ(*result, NodeMetric(std::nullopt, u"探测失败 / 未评分"_s));
        EXPECT_EQ(probe.failureReason(), c.reason);
        EXPECT_EQ(page->process(), nullptr);
    }

    // A proxy no engine can speak ends the probe before anything plays another way.
    {
        QTemporaryDir dir;
        ManualScheduler scheduler;
        // An https proxy is one no engine can speak.
        auto *page = new ProcessNodeVideoPage(write(dir, u"probe"_s, standIn), false, [](const QUrl &) {
            return ProxyChoice::parse(u"https://proxy.test:443"_s);
        });
        StandardNodeVideoProbe probe(page, scheduler);
        std::optional<NodeMetric> result;
        probe.run([&result](NodeMetric metric) { result = metric; });
        ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 30000));
        EXPECT_EQ(probe.failureReason(), u"无法使用代理 https://proxy.test:443。"_s);
        // No request file means the program never received a request.
        EXPECT_FALSE(QFile::exists(dir.filePath(u"probe.request"_s)));
    }

    // A program that cannot be started at all says so.
    ManualScheduler scheduler;
    // A path that does not exist gives a start failure, not an exit code.
    StandardNodeVideoProbe missing(new ProcessNodeVideoPage(u"/nonexistent/probe"_s, false), scheduler);
    std::optional<NodeMetric> result;
    missing.run([&result](NodeMetric metric) { result = metric; });
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 30000));
    EXPECT_EQ(result->detail, u"探测失败 / 未评分"_s);
    EXPECT_TRUE(missing.failureReason().value_or(QString()).startsWith(u"视频探测程序无法启动："_s));
}

// The app quits right after a stopped run, before a program that ignores the end of its input has
// been given up on. The test runs again as that app, whose program notes its process id.
TEST(ProcessNodeVideoPageTests, AProgramThatIgnoresTheEndOfItsInputNeverOutlivesTheApp) {
    // When this variable is set, the run is the child app; its value is the folder holding the
    // probe script.
    const char *asApp = "BRINDLE_TEST_VIDEO_APP_FOLDER";
    if (qEnvironmentVariableIsSet(asApp)) {
        const QString folder = qEnvironmentVariable(asApp);
        ProcessNodeVideoPage page(folder + u"/probe"_s, false);
        page.load(u"<html></html>"_s, QUrl(u"https://probe.invalid/"_s), u"t"_s);
        // The script writes its pid to a temporary name and then renames it, so the file appears
        // whole.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + u"/pid"_s); }, 30000));
        // Clearing ends the program's input, and returning ends the child app while the program is
        // still sleeping.
        page.clear();
        return; // and the app ends
    }
    QTemporaryDir dir;
    // `exec sleep 600` replaces the shell, so the noted pid is the sleeping process, which never
    // reads its input.
    write(dir, u"probe"_s,
          "#!/bin/sh\nread -r request\necho $$ > \"$0.tmp\"\nmv \"$0.tmp\" \"${0%/*}/pid\"\nexec sleep 600\n");
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(asApp), dir.path());
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Runs this same binary, filtered to this one test, with the folder variable set.
    app.start(QCoreApplication::applicationFilePath(),
              {u"--gtest_filter="_s + QString::fromLatin1(test->test_suite_name()) + u'.' +
               QString::fromLatin1(test->name())});
    ASSERT_TRUE(app.waitForFinished(60000));
    // Output is merged so that the child's messages show when it fails.
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();

    QFile pidFile(dir.filePath(u"pid"_s));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QByteArray pid = pidFile.readAll().trimmed();
    ASSERT_FALSE(pid.isEmpty());
    // Gone, or a corpse nobody has reaped yet.
    const auto alive = [&pid] {
        QFile stat(u"/proc/"_s + QString::fromLatin1(pid) + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
    };
    const bool ended = QTest::qWaitFor([&] { return !alive(); }, 10000);
    // A leftover program is killed so that it does not sleep on after the test.
    if (!ended) ::kill(pid.toInt(), SIGKILL);
    EXPECT_TRUE(ended) << "the program outlived the app";
}
