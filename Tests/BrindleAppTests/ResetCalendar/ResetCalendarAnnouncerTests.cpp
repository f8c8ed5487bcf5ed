/*
 * Tests ResetCalendarAnnouncer against fakes the test drives by hand. The calendar source holds
 * each check until the test answers it. The other fakes are an in-memory cache store, a recording
 * notification center, a link opener that records URLs, and a manual scheduler fixed at now0. The
 * fixture appends every onCalendarChange call to panel, so each test can check what the UI was
 * told. checkWith runs one check to completion and then drains the event queue, because
 * announcements are posted after the check completes. The last test repeats a click over a real
 * D-Bus notification service when dbus-daemon can be started.
 */
#include "BrindleApp/ResetCalendar/ResetCalendarAnnouncer.h"

#include "BrindleCoreTests/ResetCalendar/ResetCalendarFixtures.h"
#include "ManualScheduler.h"
#include "NotificationBus.h"
#include "Platform/Fakes/RecordingNotificationCenter.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ResetCalendarFixtures;

namespace {
// Every date in these tests is an offset from this fixed instant, which is also the manual
// scheduler's starting time.
const Date now0 = at("2026-09-22T13:00:00Z");

// Each check records the cache it started from and queues its completion. Nothing completes until
// the test calls answer.
class FakeCalendarSource final : public CodexResetMonitorSource {
public:
    using CheckResult = CodexResetMonitorSource::CheckResult;
    void check(const std::optional<CodexResetCache> &cache, CodexResetMonitorSource::Completion completion) override {
        given.push_back(cache);
        pending.push_back(std::move(completion));
    }
    void invalidate() override {}
    // None answers with a failure.
    void answer(std::optional<CodexResetCache> cache) {
        // ASSERT_FALSE in a void function fails the test and returns from answer only, so the
        // caller carries on.
        ASSERT_FALSE(pending.empty()) << "no check is waiting";
        auto completion = std::move(pending.front());
        // Completions are answered in the order the checks were made.
        pending.erase(pending.begin());
        completion(cache ? CheckResult::success(std::move(*cache))
                         : CheckResult::failure(CodexResetMonitorFailure::failed));
    }
    std::vector<std::optional<CodexResetCache>> given;
    std::vector<CodexResetMonitorSource::Completion> pending;
};

class MemoryCacheStore final : public ResetCalendarCacheStore {
public:
    // load returns exactly what the test placed in stored. saves counts writes, so a test can
    // prove that nothing was persisted.
    std::optional<CodexResetCache> load() const override { return stored; }
    void save(const CodexResetCache &cache) override {
        stored = cache;
        ++saves;
    }
    std::optional<CodexResetCache> stored;
    int saves = 0;
};

class FakeOpener final : public LinkOpener {
public:
    // Always reports success, so opening never fails on the opener's side.
    bool open(const QUrl &url) override {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// An announced reset with one source post, active `minutesAgo` before the start.
CodexResetEvent announcement(const QString &id, const QString &postId, double minutesAgo,
                             const QString &postText = QStringLiteral("中文帖子")) {
    // The post is dated minutesAgo minutes before now0, and the event 60 seconds before the post.
    // For example, with minutesAgo 1 the post is at 12:59:00 and the event at 12:58:00.
    CodexResetPost post = makePost(postId, now0.addingSeconds(-minutesAgo * 60));
    post.text = postText;
    return makeEvent(id, now0.addingSeconds(-minutesAgo * 60 - 60), CodexResetEventStatus::announced, {post});
}

// The remaining fields are fixed, so caches built from the same events, check time and seen keys
// compare equal in the EXPECT_EQ checks.
CodexResetCache cacheOf(QList<CodexResetEvent> events, std::optional<Date> checkedAt, QSet<QString> seen = {}) {
    return CodexResetCache{makeFeed(std::move(events), checkedAt), QStringLiteral("\"e\""), std::nullopt, now0,
                           std::move(seen)};
}

class ResetCalendarAnnouncerTests : public ::testing::Test {
protected:
    ResetCalendarAnnouncerTests() {
        // Each notification is stored as a (calendar, failed) pair; failed is true when the
        // calendar is being shown as unsynced.
        announcer.onCalendarChange = [this](const std::optional<CodexResetCache> &calendar, bool failed) {
            panel.push_back({calendar, failed});
        };
    }

    // A check that completes with `cache`; then the queued posts run.
    void checkWith(const std::optional<CodexResetCache> &cache) {
        announcer.checkResetCalendar();
        source.answer(cache);
        // Announcements are queued rather than posted inside the completion, so the queue has to
        // run before center.posted can be inspected.
        QCoreApplication::processEvents();
    }

    ManualScheduler scheduler{now0};
    FakeCalendarSource source;
    MemoryCacheStore store;
    RecordingNotificationCenter center;
    FakeOpener opener;
    // The designated initializers refer to members declared above, so those members must be
    // declared before announcer to be constructed first.
    ResetCalendarAnnouncer announcer{ResetCalendarAnnouncer::Collaborators{.source = source,
                                                                           .store = store,
                                                                           .center = center,
                                                                           .opener = opener,
                                                                           .scheduler = scheduler,
                                                                           .text = AppText{},
                                                                           .settings = settings()}};
    std::vector<std::pair<std::optional<CodexResetCache>, bool>> panel;
};
} // namespace

TEST_F(ResetCalendarAnnouncerTests, AFailedCheckKeepsTheCalendarAndMarksItUnsynced) {
    // The stored cache already marks post 101 as seen, so neither the restore nor the failed check
    // has anything to announce.
    store.stored = cacheOf({announcement("e1", "101", 1)}, now0, {"direct_reset|announced|101"});
    announcer.restoreResetCalendar();
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0], std::make_pair(store.stored, false));

    // A nullopt answer makes the fake complete the check with a failure.
    checkWith(std::nullopt);
    EXPECT_EQ(source.given.at(0), store.stored) << "the check starts from the current calendar";
    EXPECT_EQ(panel.back(), std::make_pair(store.stored, true));
    EXPECT_EQ(announcer.currentResetCalendar(), store.stored);
    EXPECT_EQ(store.saves, 0);
    EXPECT_TRUE(center.posted.isEmpty());
}

TEST_F(ResetCalendarAnnouncerTests, ANewCalendarKeepsEverySeenKeyAndIsStored) {
    store.stored = cacheOf({}, now0, {"direct_reset|announced|1", "old"});
    announcer.restoreResetCalendar();
    // The stored keys and the new feed's keys end up combined in one set.
    checkWith(cacheOf({announcement("e2", "102", 1)}, std::nullopt, {"direct_reset|announced|2"}));

    const QSet<QString> seen = {"direct_reset|announced|1", "old", "direct_reset|announced|2"};
    EXPECT_EQ(announcer.currentResetCalendar()->seenNoticeKeys, seen);
    EXPECT_EQ(store.stored->seenNoticeKeys, seen);
    EXPECT_EQ(panel.back(), std::make_pair(announcer.currentResetCalendar(), false));
    EXPECT_TRUE(center.posted.isEmpty()) << "a feed without a check time announces nothing";
}

TEST_F(ResetCalendarAnnouncerTests, OnlyAFeedCheckedRecentlyAnnounces) {
    struct Case {
        const char *name;
        std::optional<double> checkedOffset; // seconds from now
        int posted;
    };
    // A feed announces only when it was checked within 15 minutes before now0 or up to 5 minutes
    // after it, with both limits included. Offsets -900 and 300 post a notice, while -960 and 360
    // do not.
    const Case cases[] = {
        {"no check time", std::nullopt, 0}, {"16 minutes ago", -960, 0}, {"15 minutes ago", -900, 1},
        {"1 minute ago", -60, 1},           {"6 minutes ahead", 360, 0}, {"5 minutes ahead", 300, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh fakes so that posts and saves do not carry over between cases. The
        // opener and scheduler are shared because these cases never touch them.
        FakeCalendarSource source;
        MemoryCacheStore store;
        RecordingNotificationCenter center;
        ResetCalendarAnnouncer announcer(ResetCalendarAnnouncer::Collaborators{.source = source,
                                                                               .store = store,
                                                                               .center = center,
                                                                               .opener = opener,
                                                                               .scheduler = scheduler,
                                                                               .text = AppText{},
                                                                               .settings = settings()});
        std::optional<Date> checkedAt;
        if (c.checkedOffset) checkedAt = now0.addingSeconds(*c.checkedOffset);
        announcer.checkResetCalendar();
        source.answer(cacheOf({announcement("e1", "101", 2)}, checkedAt));
        QCoreApplication::processEvents();
        EXPECT_EQ(center.posted.size(), c.posted);
        EXPECT_TRUE(store.stored) << "the calendar is kept whatever its age";
    }
}

TEST_F(ResetCalendarAnnouncerTests, EachUnseenNoticeIsAnnouncedOnceAndRemembered) {
    // Two events that carry the same post share one notice key: the second waits for the first.
    const auto first = announcement("e1", "101", 30);
    const auto twin = announcement("e1b", "101", 20);
    const auto other = announcement("e2", "102", 10, QStringLiteral("<b>R&D</b>"));
    const auto cache = cacheOf({first, twin, other}, now0);
    announcer.checkResetCalendar();
    source.answer(cache);
    // Just after the check completes and before the queue runs, the two distinct keys are in
    // flight. The twin adds no third key.
    EXPECT_EQ(announcer.resetNotificationsInFlight(),
              (QSet<QString>{"direct_reset|announced|101", "direct_reset|announced|102"}));
    QCoreApplication::processEvents();

    ASSERT_EQ(center.posted.size(), 2);
    EXPECT_EQ(center.posted[0].identifier, "orvana-reset-direct_reset|announced|101");
    const UserNotification &notification = center.posted[1];
    EXPECT_EQ(notification.identifier, "orvana-reset-direct_reset|announced|102");
    EXPECT_EQ(notification.title, "全员重置 · 已预告");
    EXPECT_EQ(notification.body, other.detailText(now0, AppLanguage::simplifiedChinese));
    // The markup in the post text is passed through unchanged.
    EXPECT_TRUE(notification.body.contains("<b>R&D</b>")) << "plain text; the backend escapes it";
    EXPECT_EQ(notification.link, QUrl("https://x.com/OrvanaNews/status/102"));
    EXPECT_TRUE(announcer.resetNotificationsInFlight().isEmpty());
    EXPECT_TRUE(store.stored->seenNoticeKeys.contains("direct_reset|announced|102"));

    // The same cache comes back a second time, and its keys are already in the stored seen set.
    checkWith(cache);
    EXPECT_EQ(center.posted.size(), 2) << "seen notices are not announced again";
}

TEST_F(ResetCalendarAnnouncerTests, WhileNotificationsAreOffNoticesAreMarkedSeen) {
    // With notifications denied, a key is marked seen without being posted. As a result, granting
    // permission later does not replay old notices.
    center.status = NotificationAuthorization::denied;
    const auto cache = cacheOf({announcement("e1", "101", 5)}, now0);
    checkWith(cache);
    EXPECT_TRUE(center.posted.isEmpty());
    EXPECT_TRUE(store.stored->seenNoticeKeys.contains("direct_reset|announced|101"));

    center.status = NotificationAuthorization::authorized;
    checkWith(cache);
    EXPECT_TRUE(center.posted.isEmpty());
}

TEST_F(ResetCalendarAnnouncerTests, ANoticeTheServerRefusedStaysUnseenAndIsTriedAgain) {
    // A refused post leaves its key neither in flight nor seen, so the next check tries it again.
    center.failPosts = true;
    const auto cache = cacheOf({announcement("e1", "101", 5)}, now0);
    checkWith(cache);
    EXPECT_TRUE(center.posted.isEmpty());
    EXPECT_TRUE(announcer.resetNotificationsInFlight().isEmpty());
    EXPECT_FALSE(store.stored && store.stored->seenNoticeKeys.contains("direct_reset|announced|101"));

    center.failPosts = false;
    checkWith(cache);
    ASSERT_EQ(center.posted.size(), 1);
    EXPECT_TRUE(store.stored->seenNoticeKeys.contains("direct_reset|announced|101"));
}

TEST_F(ResetCalendarAnnouncerTests, ANoticeWithoutASourceAddressIsNeverAnnouncedNorSeen) {
    auto event = announcement("e1", "101", 5);
    // A post link under another account is not an accepted source. Such a notice is skipped on
    // every check and never stored as seen.
    event.posts[0].url = QStringLiteral("https://x.com/someoneelse/status/101");
    checkWith(cacheOf({event}, now0));
    checkWith(cacheOf({event}, now0));
    EXPECT_TRUE(center.posted.isEmpty());
    EXPECT_FALSE(store.stored->seenNoticeKeys.contains("direct_reset|announced|101"));
    EXPECT_TRUE(announcer.resetNotificationsInFlight().isEmpty());
}

TEST_F(ResetCalendarAnnouncerTests, ChecksRunAtLaunchOnTheAnswerAndEveryTenMinutesOneAtATime) {
    // A single call both requests authorization and starts a check; the two triggers are merged
    // into one check.
    announcer.configureResetNotifications();
    EXPECT_EQ(center.authorizationRequests, 1);
    EXPECT_EQ(source.given.size(), 1u) << "the answer and the launch both ask; one check runs";
    EXPECT_TRUE(announcer.isResetMonitorInFlight());

    // The tick at 600 seconds arrives while the first check is still waiting, so it is dropped
    // rather than queued.
    scheduler.advance(600);
    EXPECT_EQ(source.given.size(), 1u) << "a tick while a check runs does nothing";
    source.answer(std::nullopt);
    EXPECT_FALSE(announcer.isResetMonitorInFlight());

    // Ticks fall every 600 seconds from configure, so the next one comes at 1200. At 1199 nothing
    // has run yet; the 1 more second reaches it.
    scheduler.advance(599);
    EXPECT_EQ(source.given.size(), 1u);
    scheduler.advance(1);
    EXPECT_EQ(source.given.size(), 2u);
    source.answer(std::nullopt);

    // After stop, an hour of ticks starts no further check.
    announcer.stop();
    scheduler.advance(3600);
    EXPECT_EQ(source.given.size(), 2u);
}

TEST_F(ResetCalendarAnnouncerTests, OpensTheCurrentAnnouncementAndTheCalendarPage) {
    int madeWay = 0;
    // The hook runs only when a link is actually opened, as madeWay staying at 1 shows.
    announcer.beforeOpeningAnnouncement = [&] { ++madeWay; };
    announcer.openCurrentResetAnnouncement();
    EXPECT_TRUE(opener.opened.isEmpty()) << "no calendar yet";

    auto noLink = announcement("e0", "100", 1);
    // A plain http address is not accepted, so this announcement has no link to open.
    noLink.posts[0].url = QStringLiteral("http://x.com/OrvanaNews/status/100");
    checkWith(cacheOf({noLink}, std::nullopt));
    announcer.openCurrentResetAnnouncement();
    EXPECT_TRUE(opener.opened.isEmpty()) << "the announcement has no acceptable source";

    checkWith(cacheOf({announcement("e1", "101", 1)}, std::nullopt));
    announcer.openCurrentResetAnnouncement();
    EXPECT_EQ(madeWay, 1);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("https://x.com/OrvanaNews/status/101")});

    announcer.openResetCalendar();
    // The calendar page address comes from the settings() fixture, not from the feed.
    EXPECT_EQ(opener.opened.last(), QUrl("https://calendar.example/codex-reset"));
}

TEST(ResetCalendarLinkRuleTests, OnlyHttpsLinksToTheSourcePostsHostsMayOpen) {
    const auto rules = settings();
    EXPECT_TRUE(ResetCalendarAnnouncer::isAllowedNotificationLink(QUrl("https://x.com/a/status/1"), rules));
    // The host comparison ignores case.
    EXPECT_TRUE(ResetCalendarAnnouncer::isAllowedNotificationLink(QUrl("https://Twitter.COM/a/status/1"), rules));
    // Rejected inputs: the http scheme, a lookalike host that only starts with x.com, x.com placed
    // in the path, non-web schemes, an empty URL and https with no host.
    for (const char *link : {"http://x.com/a/status/1", "https://x.com.evil.example/a", "https://evil.example/x.com",
                             "file:///etc/passwd", "javascript:alert(1)", "", "https://"})
        EXPECT_FALSE(ResetCalendarAnnouncer::isAllowedNotificationLink(QUrl(link), rules)) << link;
}

TEST_F(ResetCalendarAnnouncerTests, OverTheNotificationServiceAClickOpensOnlyAnAllowedLink) {
    NotificationBus bus;
    // The test is skipped rather than failed on machines without a session bus daemon.
    if (!bus.start()) GTEST_SKIP() << "dbus-daemon is not available";
    ResetCalendarAnnouncer announcer(ResetCalendarAnnouncer::Collaborators{.source = source,
                                                                           .store = store,
                                                                           .center = *bus.center,
                                                                           .opener = opener,
                                                                           .scheduler = scheduler,
                                                                           .text = AppText{AppLanguage::english},
                                                                           .settings = settings()});
    announcer.configureResetNotifications();
    // configure starts its check asynchronously over the bus, so the test waits until the check
    // reaches the fake source.
    QTRY_COMPARE_WITH_TIMEOUT(source.pending.size(), 1u, 5000);
    const auto event = announcement("e1", "101", 5, QStringLiteral("unused"));
    auto english = event;
    // The English text is taken from originalText, so the Chinese text field is set to a value
    // that must not appear.
    english.posts[0].originalText = QStringLiteral("Reset <soon> & more");
    source.answer(cacheOf({english}, now0));

    QTRY_COMPARE_WITH_TIMEOUT(bus.service.calls.size(), 1, 5000);
    const auto call = bus.service.calls[0];
    EXPECT_EQ(call.summary, "Global reset · Announced");
    // The fake server reads no markup, so the text reaches it as it is.
    EXPECT_TRUE(call.body.contains("Reset <soon> & more")) << call.body.toStdString();
    // Each action is an id followed by its label: "default" for a click on the notification itself
    // and "open-link" for the button.
    EXPECT_EQ(call.actions, (QStringList{"default", "View Post", "open-link", "View Post"}));
    QTRY_VERIFY_WITH_TIMEOUT(store.stored && store.stored->seenNoticeKeys.contains("direct_reset|announced|101"), 5000);

    // Links the server reports for our own notifications, allowed or not.
    bus.center->add(UserNotification{"plain-http", "t", "b", QUrl("http://x.com/OrvanaNews/status/1"), "open"});
    bus.center->add(UserNotification{"other-host", "t", "b", QUrl("https://evil.example/OrvanaNews/status/1"), "open"});
    QTRY_COMPARE_WITH_TIMEOUT(bus.service.calls.size(), 3, 5000);
    QTest::qWait(50); // let the client record the server's ids
    // The server's ids are used to click both refused notifications first, then the announcement.
    // Only the announcement's link may reach the opener.
    bus.service.invokeAction(bus.service.calls[1].returnedId, "default");
    bus.service.invokeAction(bus.service.calls[2].returnedId, "open-link");
    bus.service.invokeAction(call.returnedId, "default");
    QTRY_COMPARE_WITH_TIMEOUT(opener.opened.size(), 1, 5000);
    // The extra wait catches a late open that would otherwise slip past the size check.
    QTest::qWait(100);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("https://x.com/OrvanaNews/status/101")});
}
