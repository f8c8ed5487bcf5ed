/*
 * Shared checks for the reset-calendar fuzz targets. exerciseFeed calls every query and text
 * method of a decoded feed, in both languages, at the fixed now and at each event's activity
 * moment, and discards the results, so only a crash or sanitizer fault can fail it.
 * requireCacheRoundTrip encodes a cache, decodes it again, snaps the copy's dates to the original
 * through snapDates, and then requires the two to be equal.
 */
#include "ResetCalendarChecks.h"

#include "FuzzSupport.h"

#include <array>

namespace Fuzz {

const ResetCalendarSettings &calendarSettings() { return ResetCalendarSettings::standard(); }

void exerciseFeed(const CodexResetFeed &feed) {
    // Starting from now gives at least one moment even for a feed with no events.
    QList<Date> moments = {now};
    for (const CodexResetEvent &event : feed.events)
        moments.append(event.activityAt());
    const std::array languages = {AppLanguage::simplifiedChinese, AppLanguage::english};
    // Notification candidates are asked for twice: once with an empty key set and once with the
    // feed's own notice keys.
    for (const Date moment : std::as_const(moments)) {
        (void)feed.latestEvent(moment);
        (void)feed.upcomingAnnouncement(moment);
        (void)feed.isVerificationDelayed(moment);
        (void)feed.notificationCandidates({}, moment);
        (void)feed.notificationCandidates(feed.noticeKeys(), moment);
    }
    for (const CodexResetEvent &event : feed.events) {
        (void)event.latestPost();
        (void)event.sourceURL(calendarSettings());
        (void)event.noticeKeys();
        (void)event.isUpcoming(now);
        for (const AppLanguage language : languages) {
            (void)event.kindText(language);
            (void)event.statusText(now, language);
            (void)event.timeText(now, language);
            (void)event.detailText(now, language);
            // The schedule is optional, so its text is only asked for when it is present.
            if (event.schedule) (void)event.schedule->timeText(language);
        }
        (void)CodexResetEvent::beijingTime(event.createdAt);
        // confirmedAt is optional, unlike createdAt above.
        if (event.confirmedAt) (void)CodexResetEvent::beijingTime(*event.confirmedAt);
        if (event.schedule) {
            (void)CodexResetEvent::beijingTime(event.schedule->from);
            (void)CodexResetEvent::beijingTime(event.schedule->through);
        }
    }
}

void snapDates(CodexResetFeed &feed, const CodexResetFeed &reference) {
    snapDate(feed.checkedAt, reference.checkedAt);
    snapDate(feed.historyFrom, reference.historyFrom);
    // Events are paired by position. When the counts differ there is no pairing, so only the
    // feed's two own dates are snapped.
    if (feed.events.size() != reference.events.size()) return;
    for (qsizetype i = 0; i < feed.events.size(); ++i) {
        CodexResetEvent &event = feed.events[i];
        const CodexResetEvent &original = reference.events[i];
        snapDate(event.createdAt, original.createdAt);
        snapDate(event.updatedAt, original.updatedAt);
        snapDate(event.confirmedAt, original.confirmedAt);
        // The optional snapDate already skips a missing side, but the schedule itself must exist
        // on both sides before its fields can be reached.
        if (event.schedule && original.schedule) {
            snapDate(event.schedule->from, original.schedule->from);
            snapDate(event.schedule->through, original.schedule->through);
        }
        // Posts are paired by position too. A length mismatch leaves that event's post dates
        // unsnapped.
        if (event.posts.size() != original.posts.size()) continue;
        for (qsizetype j = 0; j < event.posts.size(); ++j)
            snapDate(event.posts[j].publishedAt, original.posts[j].publishedAt);
    }
}

void requireCacheRoundTrip(const CodexResetCache &cache) {
    auto again = CodexResetCache::decode(cache.encode());
    require(again.has_value(), "a cache that its own decoder refuses");
    // receivedAt lives on the cache rather than on the feed, so snapDates does not cover it.
    snapDate(again->receivedAt, cache.receivedAt);
    snapDates(again->feed, cache.feed);
    require(*again == cache, "a cache that changes through its own encoding");
}

} // namespace Fuzz
