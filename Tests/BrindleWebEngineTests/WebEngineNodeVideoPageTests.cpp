// The probe's own page played by the video probe program in QtWebEngine: served from 127.0.0.1 with a stand-in for the
// player's script and a small video, sampled by the real page and scored by the quality table.
// data/sample.webm is 20 s of a box moving over a plain ground, 160 × 90 at 10 frames a second,
// VP8, 7 kB, made with
//   ffmpeg -f lavfi -i "color=c=0x203040:s=160x90:r=10:d=20,drawbox=x='mod(t*40,160)':y=30:w=20:h=30:
//          color=0xe0a020:t=fill" -c:v libvpx -b:v 20k -g 50 -an sample.webm

#include "BrindleApp/NodeScore/ProcessNodeVideoPage.h"
#include "BrindleApp/NodeScore/StandardNodeVideoProbe.h"
#include "BrindleAppTests/NodeScore/ProxyStandIn.h"
#include "BrindleAppTests/ResetCalendar/LoopbackHttpServer.h"
#include "BrindleCore/Foundation/QtScheduler.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t nobody = 65534;

QByteArray resource(const QString &name) {
    QFile file(u":/probe/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program under test; a run as "nobody" is told where its copy is.
QString probeProgram() {
    const QByteArray copy = qgetenv("BRINDLE_TEST_VIDEO_PROBE");
    return copy.isEmpty() ? QStringLiteral(BRINDLE_VIDEO_PROBE_PROGRAM) : QString::fromLocal8Bit(copy);
}

// Chromium keeps its sandbox on and refuses it to root. As root the test runs itself again as
// "nobody", from copies of this program and the probe program in a folder that user can reach,
// and passes when that run passes.
void runAsNobody() {
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString program = dir.filePath(u"BrindleWebEngineTests"_s);
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
    const QString probe = dir.filePath(QString::fromLatin1(ProcessNodeVideoPage::programName));
    ASSERT_TRUE(QFile::copy(probeProgram(), probe));
    ASSERT_EQ(::chmod(QFile::encodeName(probe).constData(), 0755), 0);
    const QString home = dir.filePath(u"home"_s);
    ASSERT_EQ(::mkdir(QFile::encodeName(home).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), nobody, nobody), 0);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR"})
        environment.insert(QString::fromLatin1(name), home);
    environment.insert(u"BRINDLE_TEST_VIDEO_PROBE"_s, probe);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(u"setpriv"_s, {u"--reuid=%1"_s.arg(nobody), u"--regid=%1"_s.arg(nobody), u"--clear-groups"_s, u"--"_s,
                               program, u"--gtest_filter="_s + filter});
    ASSERT_TRUE(child.waitForStarted()) << "setpriv is needed to run this test as root";
    ASSERT_TRUE(child.waitForFinished(300000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

class WebEngineNodeVideoPageTest : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    QtScheduler scheduler;
    QByteArray video = resource(u"sample.webm"_s);

    void SetUp() override {
        // The page keeps the probe's own https origin, so the video is fetched across origins.
        server.setResponder([this](const LoopbackHttpServer::Request &request) {
            using Response = LoopbackHttpServer::Response;
            if (request.target == "/player.js")
                return Response{200, {{"Content-Type", "text/javascript"}}, resource(u"player.js"_s)};
            if (request.target.startsWith("/video.webm") && !video.isEmpty())
                return Response{200, {{"Content-Type", "video/webm"}, {"Access-Control-Allow-Origin", "*"}}, video};
            return Response{404, {{"Access-Control-Allow-Origin", "*"}}, {}};
        });
    }

    NodeMetric play() {
        auto *page = new ProcessNodeVideoPage(probeProgram(), false);
        StandardNodeVideoProbe probe(page, scheduler, nullptr, server.baseURL().resolved(QUrl(u"/player.js"_s)));
        EXPECT_EQ(probe.unavailableReason(), std::nullopt);
        std::optional<NodeMetric> result;
        probe.run([&result](NodeMetric metric) { result = metric; });
        QPointer<QProcess> program = page->process();
        EXPECT_TRUE(program);
        std::optional<std::pair<QProcess::ExitStatus, int>> exit;
        if (program)
            QObject::connect(program, &QProcess::finished,
                             [&exit](int code, QProcess::ExitStatus status) { exit = std::pair(status, code); });
        // The sample lasts 15 s of page time; the probe's own time-out ends it by 35 s.
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 60000));
        // The program leaves with the probe's result, cleanly: no crash on its way out.
        EXPECT_TRUE(QTest::qWaitFor([&program] { return !program; }, 30000));
        EXPECT_EQ(exit, std::pair(QProcess::NormalExit, 0));
        return result.value_or(NodeMetric(std::nullopt, u"no answer"_s));
    }
};

} // namespace

TEST_F(WebEngineNodeVideoPageTest, PlaysTheVideoAndScoresTheSampleByTheQualityTable) {
    if (::geteuid() == 0) return runAsNobody();
    ASSERT_FALSE(video.isEmpty());
    const NodeMetric metric = play();
    // 160 × 90 is "small" to the player: 240P, factor 2.
    ASSERT_TRUE(metric.score.has_value()) << metric.detail.toStdString();
    EXPECT_TRUE(metric.detail.startsWith(u"240P · "_s)) << metric.detail.toStdString();
    EXPECT_GT(*metric.score, 0);
    EXPECT_LE(*metric.score, 2);
    // Fluent exactly when the video advanced for 90 % of the wall-clock sample.
    EXPECT_EQ(metric.detail.endsWith(u"流畅"_s), *metric.score >= 0.9 * 2) << metric.detail.toStdString();
    QStringList targets;
    for (const auto &request : server.requests())
        targets.append(QString::fromLatin1(request.target));
    EXPECT_TRUE(targets.contains(u"/player.js"_s));
    EXPECT_TRUE(targets.contains(u"/video.webm?v=M7lc1UVf-VE"_s)) << targets.join(u' ').toStdString();
}

TEST_F(WebEngineNodeVideoPageTest, AVideoThatCannotPlayIsThePlayersError) {
    if (::geteuid() == 0) return runAsNobody();
    video.clear(); // answered 404
    EXPECT_EQ(play(), NodeMetric(std::nullopt, u"播放器错误 5"_s));
}

// The player, and the video after it, come through the proxy the app's settings give, in the form
// the engine speaks. Left to read the environment itself, Chromium would take the all_proxy SOCKS
// server a proxy client exports for an HTTP proxy and send it CONNECT.
TEST_F(WebEngineNodeVideoPageTest, ThePlayerComesThroughTheProxyTheAppGives) {
    if (::geteuid() == 0) return runAsNobody();
    ProxyStandIn proxy(ProxyStandIn::Kind::socks5, u"player.test"_s);
    qputenv("all_proxy", proxy.url().toLocal8Bit());
    auto *page = new ProcessNodeVideoPage(probeProgram(), false,
                                          [url = proxy.url()](const QUrl &) { return ProxyChoice::parse(url); });
    StandardNodeVideoProbe probe(page, scheduler, nullptr, QUrl(u"https://player.test/player.js"_s));
    std::optional<NodeMetric> result;
    probe.run([&result](NodeMetric metric) { result = metric; });
    QPointer<QProcess> program = page->process();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !proxy.targets().isEmpty() || !proxy.strangers().isEmpty() || result; }, 60000));
    probe.cancel();
    qunsetenv("all_proxy");
    EXPECT_TRUE(proxy.targets().contains(u"player.test:443"_s)) << proxy.targets().join(u' ').toStdString();
    for (const QByteArray &stranger : proxy.strangers())
        ADD_FAILURE() << "not SOCKS5: " << stranger.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&program] { return !program; }, 30000));
}
