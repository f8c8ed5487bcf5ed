/*
 * Drives StandardNodeVideoProbe through a fake page and a manual clock. Tests post messages on the
 * page, fail it or advance the clock, then check the single NodeMetric passed to the run callback
 * and how often the page was loaded and cleared. The fixture shares one probe, and table cases
 * build their own.
 */
#include "BrindleApp/NodeScore/StandardNodeVideoProbe.h"
#include "FakeNodeVideoPage.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Builds a playback sample message with the three fields the probe reads.
QJsonObject sample(double elapsed, double advanced, const QString &quality) {
    return QJsonObject{{u"elapsed"_s, elapsed}, {u"advanced"_s, advanced}, {u"quality"_s, quality}};
}

class StandardNodeVideoProbeTests : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    // Handed to the probe below by raw pointer and never deleted by the fixture.
    FakeNodeVideoPage *page = new FakeNodeVideoPage;
    StandardNodeVideoProbe probe{page, scheduler};
    QList<NodeMetric> results;
    void run() {
        probe.run([this](NodeMetric metric) { results.append(metric); });
    }
};
} // namespace

TEST_F(StandardNodeVideoProbeTests, TheFirstUsableMessageDecidesAndLaterOnesAreIgnored) {
    run();
    ASSERT_EQ(page->loads, 1);
    // The loaded html names the video id and carries the token that was handed to the page.
    EXPECT_TRUE(page->loadedHtml.contains(u"M7lc1UVf-VE"_s));
    EXPECT_TRUE(page->loadedHtml.contains(page->loadedToken));
    EXPECT_EQ(page->loadedOrigin.scheme(), u"https"_s);
    EXPECT_TRUE(page->loadedOrigin.toString().endsWith(u'/'));
    EXPECT_TRUE(probe.waiting());

    // Neither a 13.9 s sample nor a message with only "elapsed" ends the probe.
    page->post(sample(13.9, 13.9, u"hd1080"_s)); // too short: the time-out decides
    page->post(QJsonObject{{u"elapsed"_s, 15}});
    EXPECT_TRUE(results.isEmpty());

    page->post(sample(15.0, 12.0, u"hd720"_s));
    page->post(QJsonObject{{u"error"_s, 150}});
    // Advancing 40 s, past the time-out, still leaves one result: the first usable sample decided,
    // and the later error was ignored.
    scheduler.advance(40);
    ASSERT_EQ(results.size(), 1);
    EXPECT_NEAR(*results[0].score, 4.8, 1e-9);
    EXPECT_EQ(results[0].detail, u"720P · 卡顿"_s);
    // The page is cleared once when the probe ends.
    EXPECT_EQ(page->clears, 1);
    EXPECT_FALSE(probe.waiting());
}

TEST_F(StandardNodeVideoProbeTests, EndingsOtherThanASample) {
    struct Case {
        const char *name;
        std::function<void(StandardNodeVideoProbe &, FakeNodeVideoPage &, ManualScheduler &)> act;
        QString detail;
        int loads;
    };
    const std::vector<Case> cases{
        {"player error",
         [](auto &, auto &p, auto &) {
             p.post(QJsonObject{{u"error"_s, 150}});
         },
         u"播放器错误 150"_s, 1},
        {"time-out after 35 s", [](auto &, auto &, auto &s) { s.advance(35); }, u"播放超时 / 未评分"_s, 1},
        {"cancelled while waiting", [](auto &probe, auto &, auto &) { probe.cancel(); }, u"已停止"_s, 1},
        {"the page failed", [](auto &, auto &p, auto &) { p.fail(u"gone"_s); }, u"探测失败 / 未评分"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ManualScheduler clock;
        auto *fake = new FakeNodeVideoPage;
        StandardNodeVideoProbe one(fake, clock);
        QList<NodeMetric> got;
        one.run([&got](NodeMetric m) { got.append(m); });
        // At 34.9 s nothing has ended yet, which bounds the 35 s time-out from below.
        clock.advance(34.9);
        EXPECT_TRUE(got.isEmpty());
        c.act(one, *fake, clock);
        // A further 60 s shows that no second result, such as a late time-out, follows the first.
        clock.advance(60);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0], NodeMetric(std::nullopt, c.detail));
        EXPECT_EQ(fake->loads, c.loads);
        EXPECT_EQ(fake->clears, 1);
    }
}

TEST_F(StandardNodeVideoProbeTests, ACancelledOrUnavailableProbeNeverLoadsThePage) {
    // Cancelling before run makes run report at once without loading.
    probe.cancel();
    run();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0], NodeMetric(std::nullopt, u"已停止"_s));
    EXPECT_EQ(page->loads, 0);

    ManualScheduler clock;
    auto *unavailable = new FakeNodeVideoPage;
    unavailable->unavailable = u"no engine"_s;
    StandardNodeVideoProbe other(unavailable, clock);
    std::optional<NodeMetric> got;
    other.run([&got](NodeMetric m) { got = m; });
    // An unavailable page gives its result during run itself, with no clock advance, and the probe
    // passes the page's reason on.
    EXPECT_EQ(got, NodeMetric(std::nullopt, u"未评分"_s));
    EXPECT_EQ(unavailable->loads, 0);
    EXPECT_EQ(other.unavailableReason(), u"no engine"_s);
}
