#include "BrindleCore/ResetCalendar/CodexResetFeed.h"
#include "ResetCalendarFixtures.h"

#include <gtest/gtest.h>

using namespace ResetCalendarFixtures;
using namespace Qt::StringLiterals;

namespace {
const Date t0 = at("2026-09-22T13:00:00Z");
constexpr auto announced = CodexResetEventStatus::announced;
constexpr auto confirmed = CodexResetEventStatus::confirmed;
constexpr auto zh = AppLanguage::simplifiedChinese;
constexpr auto en = AppLanguage::english;
} // namespace

TEST(CodexResetQueriesTests, AnEventWithoutPostsHasNoNoticesAndLivesByItsOwnDates) {
    CodexResetEvent event = makeEvent(u"e1"_s, t0, confirmed);
    event.confirmedAt = t0.addingSeconds(60);
    EXPECT_EQ(event.latestPost(), std::nullopt);
    EXPECT_EQ(event.sourceURL(settings()), std::nullopt);
    EXPECT_TRUE(event.noticeKeys().isEmpty());
    EXPECT_EQ(event.noticeKey(), u"direct_reset|confirmed|e1");
    EXPECT_EQ(event.activityAt(), t0.addingSeconds(60));
    event.confirmedAt = t0.addingSeconds(-60); // never earlier than creation
    EXPECT_EQ(event.activityAt(), t0);
    const CodexResetFeed feed = makeFeed({event});
    EXPECT_TRUE(feed.noticeKeys().isEmpty());
    EXPECT_TRUE(feed.notificationCandidates({}, t0).isEmpty());
}

TEST(CodexResetQueriesTests, TheLatestPostIsPickedByTimeThenIdAndDrivesKeysAndLinks) {
    CodexResetEvent event =
        makeEvent(u"e1"_s, t0, announced,
                  {makePost(u"300"_s, t0.addingSeconds(100)), makePost(u"500"_s, t0.addingSeconds(200)),
                   makePost(u"400"_s, t0.addingSeconds(200))});
    event.type = CodexResetEventKind::resetCredit;
    EXPECT_EQ(event.latestPost()->id, u"500");
    EXPECT_EQ(event.activityAt(), t0.addingSeconds(200));
    EXPECT_EQ(event.noticeKey(), u"reset_credit|announced|500");
    EXPECT_EQ(event.noticeKey(confirmed), u"reset_credit|confirmed|500");
    EXPECT_EQ(event.noticeKeys(), (QStringList{u"reset_credit|announced|300"_s, u"reset_credit|announced|500"_s,
                                               u"reset_credit|announced|400"_s}));
    EXPECT_EQ(event.sourceURL(settings()), QUrl(u"https://x.com/OrvanaNews/status/500"_s));

    // On an identical (time, id) pair the first in stored order stays.
    event.posts = {makePost(u"7"_s, t0), makePost(u"7"_s, t0)};
    event.posts[1].text = u"second"_s;
    EXPECT_NE(event.latestPost()->text, u"second");
}

TEST(CodexResetQueriesTests, UpcomingAndLatestFollowTheirWindows) {
    const struct {
        const char *name;
        CodexResetEvent event;
        bool upcoming;
        bool latest;
    } cases[] = {
        {"announced, no schedule, 3 days old", makeEvent(u"a"_s, t0.addingSeconds(-259200)), true, true},
        {"announced, no schedule, 3 days and 1 s old", makeEvent(u"a"_s, t0.addingSeconds(-259201)), false, true},
        {"activity 300 s ahead", makeEvent(u"a"_s, t0.addingSeconds(300)), true, true},
        {"activity 301 s ahead", makeEvent(u"a"_s, t0.addingSeconds(301)), false, false},
        {"confirmed, just now", makeEvent(u"a"_s, t0, confirmed), false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.event.isUpcoming(t0), c.upcoming);
        const CodexResetFeed feed = makeFeed({c.event});
        EXPECT_EQ(feed.upcomingAnnouncement(t0).has_value(), c.upcoming);
        EXPECT_EQ(feed.latestEvent(t0).has_value(), c.latest);
    }

    // With a schedule only its end counts; an end equal to now has passed for "upcoming" but not
    // for the texts.
    CodexResetEvent scheduled = makeEvent(u"s"_s, t0.addingSeconds(-400000));
    scheduled.schedule = CodexResetSchedule{CodexResetSchedulePrecision::exact, t0, t0, u"label"_s};
    EXPECT_FALSE(scheduled.isUpcoming(t0));
    EXPECT_TRUE(scheduled.isUpcoming(t0.addingSeconds(-1)));
    EXPECT_EQ(scheduled.statusText(t0, zh), u"已预告");
    EXPECT_EQ(scheduled.statusText(t0, en), u"Announced");
    EXPECT_EQ(scheduled.timeText(t0, zh), u"label");

    const CodexResetFeed empty = makeFeed({});
    EXPECT_EQ(empty.latestEvent(t0), std::nullopt);
    EXPECT_EQ(empty.upcomingAnnouncement(t0), std::nullopt);
    EXPECT_TRUE(empty.noticeKeys().isEmpty());
    EXPECT_TRUE(empty.notificationCandidates({}, t0).isEmpty());
}

TEST(CodexResetQueriesTests, TiesOnActivityGoToTheLaterId) {
    const CodexResetFeed feed = makeFeed(
        {makeEvent(u"b"_s, t0), makeEvent(u"c"_s, t0), makeEvent(u"a"_s, t0), makeEvent(u"z"_s, t0.addingSeconds(-1))});
    EXPECT_EQ(feed.upcomingAnnouncement(t0)->id, u"c");
    EXPECT_EQ(feed.latestEvent(t0)->id, u"c");
    // Code points, not UTF-16 units: U+1F600 sorts after U+FF21.
    const CodexResetFeed wide = makeFeed({makeEvent(u"\U0001F600"_s, t0), makeEvent(u"\uFF21"_s, t0)});
    EXPECT_EQ(wide.latestEvent(t0)->id, u"\U0001F600"_s);
}

TEST(CodexResetQueriesTests, VerificationIsDelayedOutsideItsWindow) {
    const struct {
        std::optional<double> checkedOffset; // checkedAt − now
        bool delayed;
    } cases[] = {{-900, false}, {-901, true}, {300, false}, {301, true}, {0, false}, {std::nullopt, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.checkedOffset.value_or(-1e9));
        const auto checkedAt = c.checkedOffset ? std::optional(t0.addingSeconds(*c.checkedOffset)) : std::nullopt;
        EXPECT_EQ(makeFeed({}, checkedAt).isVerificationDelayed(t0), c.delayed);
    }
}

TEST(CodexResetQueriesTests, NotificationCandidatesKeepToTheirWindowAndSkipToldNotices) {
    const struct {
        const char *name;
        double postOffset; // the latest post's time − now
        CodexResetEventStatus status;
        QSet<QString> seen;
        bool candidate;
    } cases[] = {
        {"300 s ahead", 300, announced, {}, true},
        {"301 s ahead", 301, announced, {}, false},
        {"3 days old", -259200, announced, {}, true},
        {"3 days and 1 s old", -259201, announced, {}, false},
        {"its own key seen", 0, announced, {u"direct_reset|announced|p"_s}, false},
        {"its confirmation told", 0, announced, {u"direct_reset|confirmed|p"_s}, false},
        {"an older post's key seen", 0, announced, {u"direct_reset|announced|older"_s}, true},
        {"confirmed, announcement told", 0, confirmed, {u"direct_reset|announced|p"_s}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Created long before, so only the post moves the activity time.
        const CodexResetEvent event = makeEvent(
            u"e"_s, t0.addingSeconds(-400000), c.status,
            {makePost(u"older"_s, t0.addingSeconds(-400000)), makePost(u"p"_s, t0.addingSeconds(c.postOffset))});
        EXPECT_EQ(makeFeed({event}).notificationCandidates(c.seen, t0).size(), c.candidate ? 1 : 0);
    }

    const CodexResetFeed feed = makeFeed({
        makeEvent(u"late"_s, t0, announced, {makePost(u"1"_s, t0.addingSeconds(-10))}),
        makeEvent(u"b"_s, t0, announced, {makePost(u"2"_s, t0.addingSeconds(-20))}),
        makeEvent(u"a"_s, t0, announced, {makePost(u"3"_s, t0.addingSeconds(-20))}),
    });
    QStringList order;
    for (const CodexResetEvent &event : feed.notificationCandidates({}, t0))
        order.append(event.id);
    // Activity is the later of creation and the post: all three are active at t0, so ids decide.
    EXPECT_EQ(order, (QStringList{u"a"_s, u"b"_s, u"late"_s}));
}

TEST(CodexResetQueriesTests, BeijingTimeIsMonthDayAndTwentyFourHourClock) {
    EXPECT_EQ(CodexResetEvent::beijingTime(at("2026-09-22T18:00:00Z")), u"9/23 02:00");
    EXPECT_EQ(CodexResetEvent::beijingTime(at("2026-12-31T15:59:59.999Z")), u"12/31 23:59");
    EXPECT_EQ(CodexResetEvent::beijingTime(at("2026-01-05T01:07:00+08:00")), u"1/5 01:07");
    // Beyond whole seconds in 64 bits: no time rather than undefined behaviour.
    EXPECT_EQ(CodexResetEvent::beijingTime(Date::fromSecondsSince2001(74444444444444444400.0)), u"");
    EXPECT_EQ(CodexResetEvent::beijingTime(Date::fromSecondsSince1970(-1e300)), u"");
}

TEST(CodexResetQueriesTests, TheWorkedExampleBeforeAndAfterItsEstimate) {
    const CodexResetFeed feed = exampleFeed();
    const CodexResetEvent event = feed.events.front();
    ASSERT_EQ(feed.upcomingAnnouncement(t0), event);
    EXPECT_TRUE(feed.notificationCandidates({}, t0).isEmpty());
    EXPECT_EQ(event.detailText(t0, en), u"Global reset · Announced\n"
                                        u"Expected 9/23 02:00 · Beijing\n"
                                        u"Scope: 示例数据\n"
                                        u"ORVANA public record; account quota and credit balance are separate."_s);
    EXPECT_EQ(event.detailText(t0, zh), u"全员重置 · 已预告\n"
                                        u"9/23 02:00\n"
                                        u"适用范围：示例数据\n"
                                        u"ORVANA 公开记录；确认帖时间不等于个人到账时间，发卡不代表额度已恢复。"_s);

    const Date after = at("2026-09-22T18:00:01Z");
    EXPECT_EQ(feed.upcomingAnnouncement(after), std::nullopt);
    EXPECT_EQ(event.statusText(after, zh), u"待确认");
    EXPECT_EQ(event.statusText(after, en), u"Awaiting confirmation");
    EXPECT_EQ(event.timeText(after, zh), u"预期已过 · 9/23 02:00");
    EXPECT_EQ(event.timeText(after, en), u"Estimate passed · Expected 9/23 02:00 · Beijing");
}

TEST(CodexResetQueriesTests, TextsInBothLanguages) {
    CodexResetEvent event = makeEvent(u"e"_s, t0);
    event.scope.clear();
    EXPECT_EQ(event.detailText(t0, en), u"Global reset · Announced\nTime not announced\n"
                                        u"ORVANA public record; account quota and credit balance are separate."_s);
    EXPECT_EQ(event.timeText(t0, zh), u"时间未公布");

    event.type = CodexResetEventKind::resetCredit;
    event.status = confirmed;
    EXPECT_EQ(event.kindText(zh), u"发重置卡");
    EXPECT_EQ(event.kindText(en), u"Reset credit");
    EXPECT_EQ(event.statusText(t0, zh), u"已发卡");
    EXPECT_EQ(event.statusText(t0, en), u"Confirmed");
    EXPECT_EQ(event.timeText(t0, zh), u"具体到账时间未知");
    EXPECT_EQ(event.timeText(t0, en), u"Delivery time unknown");
    event.occurredOn = u"9月22日"_s;
    EXPECT_EQ(event.timeText(t0, zh), u"核验发放日 9月22日 · 北京时间");
    EXPECT_EQ(event.timeText(t0, en), u"Verified day 9月22日 · Beijing");
    event.confirmedAt = at("2026-09-22T04:30:00Z");
    EXPECT_EQ(event.timeText(t0, zh), u"9/22 12:30 确认 · 北京时间");
    EXPECT_EQ(event.timeText(t0, en), u"Confirmed 9/22 12:30 · Beijing");

    event.type = CodexResetEventKind::directReset;
    event.scope = u"Plus"_s;
    event.posts = {makePost(u"9"_s, t0)};
    event.confirmationBasis = CodexResetConfirmationBasis::receiptReview;
    event.schedule = CodexResetSchedule{CodexResetSchedulePrecision::deadline, at("2026-09-21T16:00:00Z"),
                                        at("2026-09-22T16:00:00Z"), u"本周内"_s};
    EXPECT_EQ(event.detailText(t0, zh), u"全员重置 · 已确认\n9/22 12:30 确认 · 北京时间\n适用范围：Plus\n中文帖子 9\n"
                                        u"原预告：本周内\nORVANA 依据到账反馈核验；没有确认帖时间。\n"
                                        u"ORVANA 公开记录；确认帖时间不等于个人到账时间，发卡不代表额度已恢复。"_s);
    EXPECT_EQ(event.detailText(t0, en), u"Global reset · Confirmed\nConfirmed 9/22 12:30 · Beijing\nScope: Plus\n"
                                        u"Original post 9\nOriginal estimate: Expected by 9/23 00:00 · Beijing\n"
                                        u"ORVANA verified delivery reports; no confirmation post time.\n"
                                        u"ORVANA public record; account quota and credit balance are separate."_s);
}

TEST(CodexResetQueriesTests, ScheduleTextsByPrecision) {
    const Date from = at("2026-09-22T18:00:00Z"), through = at("2026-09-23T02:30:00Z");
    const struct {
        CodexResetSchedulePrecision precision;
        const char16_t *english;
    } cases[] = {
        {CodexResetSchedulePrecision::exact, u"Expected 9/23 02:00 · Beijing"},
        {CodexResetSchedulePrecision::approximate, u"Around 9/23 02:00 · Beijing"},
        {CodexResetSchedulePrecision::deadline, u"Expected by 9/23 10:30 · Beijing"},
        {CodexResetSchedulePrecision::date, u"Expected 9/23 02:00\u20139/23 10:30 · Beijing"},
        {CodexResetSchedulePrecision::window, u"Expected 9/23 02:00\u20139/23 10:30 · Beijing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(CodexResetSchedulePrecisions::toRawValue(c.precision).toStdString());
        const CodexResetSchedule schedule{c.precision, from, through, u"原文"_s};
        EXPECT_EQ(schedule.timeText(en), QString::fromUtf16(c.english));
        EXPECT_EQ(schedule.timeText(zh), u"原文");
    }
}
