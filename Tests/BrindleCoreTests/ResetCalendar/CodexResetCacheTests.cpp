#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "ResetCalendarFixtures.h"

#include <gtest/gtest.h>

using namespace ResetCalendarFixtures;
using namespace Qt::StringLiterals;

namespace {
const Date t0 = at("2026-09-22T13:00:00Z");

CodexResetFeed recentAndOldFeed() {
    CodexResetEvent recent =
        makeEvent(u"recent"_s, t0.addingSeconds(-86400 * 5), CodexResetEventStatus::announced,
                  {makePost(u"r1"_s, t0.addingSeconds(-86400 * 5)), makePost(u"r2"_s, t0.addingSeconds(-600))});
    CodexResetEvent old = makeEvent(u"old"_s, t0.addingSeconds(-86400 * 4), CodexResetEventStatus::confirmed,
                                    {makePost(u"o1"_s, t0.addingSeconds(-86400 * 4))});
    return makeFeed({recent, old}, t0);
}
} // namespace

TEST(CodexResetCacheTests, AFirstDownloadAnnouncesNothing) {
    const CodexResetFeed feed = recentAndOldFeed();
    const auto cache = CodexResetCache::make(feed, u"\"v1\""_s, t0, std::nullopt, settings());
    EXPECT_EQ(cache.seenNoticeKeys, feed.noticeKeys());
    EXPECT_TRUE(feed.notificationCandidates(cache.seenNoticeKeys, t0).isEmpty());
    EXPECT_EQ(cache.etag, u"\"v1\""_s);
    EXPECT_EQ(cache.receivedAt, t0);
    EXPECT_EQ(cache.sourceURL, settings().apiURL());
}

TEST(CodexResetCacheTests, OnlyCurrentCandidatesStayUnseen) {
    CodexResetCache previous = CodexResetCache::make(makeFeed({}), std::nullopt, t0, std::nullopt, settings());
    previous.seenNoticeKeys = {u"direct_reset|announced|gone"_s};
    const CodexResetFeed feed = recentAndOldFeed();
    const auto cache = CodexResetCache::make(feed, std::nullopt, t0, previous, settings());
    EXPECT_EQ(cache.seenNoticeKeys, (QSet<QString>{u"direct_reset|announced|gone"_s, u"direct_reset|announced|r1"_s,
                                                   u"direct_reset|confirmed|o1"_s}));
    const auto candidates = feed.notificationCandidates(cache.seenNoticeKeys, t0);
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates.front().noticeKey(), u"direct_reset|announced|r2");
}

TEST(CodexResetCacheTests, AConfirmationWithoutANewPostIsANewNotice) {
    CodexResetEvent event =
        makeEvent(u"e"_s, t0.addingSeconds(-3600), CodexResetEventStatus::announced,
                  {makePost(u"p1"_s, t0.addingSeconds(-3600)), makePost(u"p2"_s, t0.addingSeconds(-1800))});
    const auto first = CodexResetCache::make(makeFeed({event}), std::nullopt, t0, std::nullopt, settings());
    event.status = CodexResetEventStatus::confirmed;
    event.confirmedAt = t0.addingSeconds(-60);
    const auto second = CodexResetCache::make(makeFeed({event}), std::nullopt, t0, first, settings());
    EXPECT_FALSE(second.seenNoticeKeys.contains(u"direct_reset|confirmed|p2"_s));
    EXPECT_TRUE(second.seenNoticeKeys.contains(u"direct_reset|confirmed|p1"_s));
    EXPECT_TRUE(second.seenNoticeKeys.contains(u"direct_reset|announced|p2"_s)); // kept from the first
}

TEST(CodexResetCacheTests, TheStoredFormRoundTripsWithDatesAsSecondsSince2001) {
    CodexResetFeed feed = recentAndOldFeed();
    feed.events[0].schedule = CodexResetSchedule{CodexResetSchedulePrecision::window, t0.addingSeconds(0.125),
                                                 t0.addingSeconds(7200.5), u"今晚"_s};
    feed.events[1].confirmedAt = t0.addingSeconds(-1.001);
    feed.events[1].occurredOn = u"9/22"_s;
    feed.events[1].confirmationBasis = CodexResetConfirmationBasis::sourcePost;
    auto cache = CodexResetCache::make(feed, u"W/\"abc\""_s, t0.addingSeconds(0.333), std::nullopt, settings());
    cache.seenNoticeKeys.insert(u"reset_credit|confirmed|elsewhere"_s);
    const QByteArray stored = cache.encode();
    EXPECT_EQ(CodexResetCache::decode(stored), cache);

    const QJsonObject object = QJsonDocument::fromJson(stored).object();
    EXPECT_EQ(object[u"receivedAt"_s].toDouble(), t0.addingSeconds(0.333).secondsSince2001());
    EXPECT_EQ(object[u"feed"_s][u"historyFrom"_s].toDouble(), 788918400); // 2026-01-01 since 2001
    EXPECT_EQ(object[u"sourceURL"_s].toString(), u"https://calendar.example/api/v1/codex-resets/recent");
    EXPECT_TRUE(object[u"seenNoticeKeys"_s].isArray());

    // Optional members may be missing or null; the feed inside is not validated again.
    QJsonObject bare = object;
    bare.remove(u"etag"_s);
    bare[u"sourceURL"_s] = QJsonValue::Null;
    QJsonObject invalidFeed = bare[u"feed"_s].toObject();
    invalidFeed[u"timezone"_s] = u"UTC"_s;
    bare[u"feed"_s] = invalidFeed;
    const auto decoded = CodexResetCache::decode(QJsonDocument(bare).toJson());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->etag, std::nullopt);
    EXPECT_EQ(decoded->sourceURL, std::nullopt);
    EXPECT_EQ(decoded->feed.timezone, u"UTC");
}

TEST(CodexResetCacheTests, WhatTheDecoderAcceptsEncodesBackToTheSameValue) {
    const QJsonObject good =
        QJsonDocument::fromJson(
            CodexResetCache::make(recentAndOldFeed(), std::nullopt, t0, std::nullopt, settings()).encode())
            .object();
    const char *links[] = {
        "https://calendar.example/api/v1/codex-resets/recent##",
        "https://calendar.example/api/v1/codex-resets/recent#",
        "https://calendar.example/recent#a#b",
        "https://calendar.example/recent#%23",
        "https://calendar.example/recent?q=%23#",
    };
    for (const char *link : links) {
        SCOPED_TRACE(link);
        QJsonObject object = good;
        object[u"sourceURL"_s] = QString::fromLatin1(link);
        const auto decoded = CodexResetCache::decode(QJsonDocument(object).toJson());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(CodexResetCache::decode(decoded->encode()), decoded);
    }
    // The edges of the years that dates may lie in.
    QJsonObject edges = good;
    edges[u"receivedAt"_s] = Date::fromSecondsSince1970(Date::endOfCalendarSeconds - 0.5).secondsSince2001();
    QJsonObject feed = edges[u"feed"_s].toObject();
    feed[u"historyFrom"_s] = Date::fromSecondsSince1970(Date::firstCalendarSecond).secondsSince2001();
    edges[u"feed"_s] = feed;
    const auto decoded = CodexResetCache::decode(QJsonDocument(edges).toJson());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(CodexResetCache::decode(decoded->encode()), decoded);
}

TEST(CodexResetCacheTests, WhatIsNotACacheReadsAsNone) {
    const QJsonObject good =
        QJsonDocument::fromJson(
            CodexResetCache::make(recentAndOldFeed(), std::nullopt, t0, std::nullopt, settings()).encode())
            .object();
    auto changed = [&](const std::function<void(QJsonObject &)> &change) {
        QJsonObject object = good;
        change(object);
        return QJsonDocument(object).toJson();
    };
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"other bytes", "not json"},
        {"empty", ""},
        {"an array", "[]"},
        {"receivedAt as ISO text", changed([](QJsonObject &o) { o[u"receivedAt"_s] = u"2026-09-22T13:00:00Z"_s; })},
        {"a feed date as ISO text", changed([](QJsonObject &o) {
             QJsonObject feed = o[u"feed"_s].toObject();
             feed[u"historyFrom"_s] = u"2026-01-01T00:00:00Z"_s;
             o[u"feed"_s] = feed;
         })},
        {"no feed", changed([](QJsonObject &o) { o.remove(u"feed"_s); })},
        {"no seen keys", changed([](QJsonObject &o) { o.remove(u"seenNoticeKeys"_s); })},
        {"a seen key that is a number", changed([](QJsonObject &o) { o[u"seenNoticeKeys"_s] = QJsonArray{1}; })},
        {"etag as a number", changed([](QJsonObject &o) { o[u"etag"_s] = 5; })},
        {"an invalid source link", changed([](QJsonObject &o) { o[u"sourceURL"_s] = u"https://exa mple"_s; })},
        // Dates that could not be shown or written back: whole seconds of them overflow.
        {"a schedule end far beyond year 9999", changed([](QJsonObject &o) {
             QJsonObject feed = o[u"feed"_s].toObject();
             QJsonArray events = feed[u"events"_s].toArray();
             QJsonObject event = events[0].toObject();
             event[u"schedule"_s] = QJsonObject{{u"precision"_s, u"window"_s},
                                                {u"from"_s, 780000000},
                                                {u"through"_s, 74444444444444444400.0},
                                                {u"label"_s, u"x"_s}};
             events[0] = event;
             feed[u"events"_s] = events;
             o[u"feed"_s] = feed;
         })},
        {"a feed date before year 1", changed([](QJsonObject &o) {
             QJsonObject feed = o[u"feed"_s].toObject();
             feed[u"historyFrom"_s] = -63113904001.0;
             o[u"feed"_s] = feed;
         })},
        {"receivedAt at 1e300", changed([](QJsonObject &o) { o[u"receivedAt"_s] = 1e300; })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodexResetCache::decode(c.bytes), std::nullopt);
    }
}
