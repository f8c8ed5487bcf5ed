/*
 * Turns downloaded bytes into a reset calendar that is accepted only when it decodes strictly and
 * then keeps every rule in isValid, writes it back as compact JSON, and answers time-based
 * questions about it. decode runs parseObject, then decodeFeed with ISO 8601 dates, then isValid,
 * and returns the first failure it meets. latestEvent and upcomingAnnouncement share latestWhere,
 * which picks the latest matching event by (activity time, id). notificationCandidates filters by
 * age and by notice keys already seen, then orders the result earliest first.
 */
#include "BrindleCore/ResetCalendar/CodexResetFeed.h"

#include "BrindleCore/ResetCalendar/CodexResetJson.h"

#include <QJsonDocument>
#include <algorithm>

Result<CodexResetFeed, CodexResetFeedError> CodexResetFeed::decode(const QByteArray &bytes,
                                                                   const ResetCalendarSettings &settings) {
    using FeedResult = Result<CodexResetFeed, CodexResetFeedError>;
    const auto object = CodexResetJson::parseObject(bytes);
    // A parse failure carries an empty path, because there is no member to name yet.
    if (!object) return FeedResult::failure(object.error());
    auto feed = CodexResetJson::decodeFeed(object.value(), CodexResetJson::DateForm::iso8601);
    // Decoding errors pass through unchanged, with the path of the member where reading stopped.
    if (!feed) return feed;
    // Every rule failure gives the same kind, the same message and an empty path, so a caller
    // cannot tell which rule broke.
    if (!isValid(feed.value(), settings))
        return FeedResult::failure({CodexResetFeedError::Kind::invalidSnapshot, QStringLiteral("invalidSnapshot"), {}});
    return feed;
}

bool CodexResetFeed::isValid(const CodexResetFeed &feed, const ResetCalendarSettings &settings) {
    if (feed.schemaVersion != 1) return false;
    if (feed.timezone != u"Asia/Shanghai") return false;
    if (feed.count != feed.events.size()) return false;
    QSet<QString> ids;
    for (const CodexResetEvent &event : feed.events)
        ids.insert(event.id);
    // Once count equals the number of events, a smaller id set means a duplicate id. For example,
    // three events where two share an id give a set of 2, not 3.
    if (ids.size() != feed.count) return false;
    for (const CodexResetEvent &event : feed.events) {
        if (event.id.isEmpty()) return false;
        for (const CodexResetPost &post : event.posts)
            if (!post.sourceURL(settings)) return false;
        // A schedule whose from equals its through is allowed; only a reversed window fails.
        if (event.schedule && event.schedule->from > event.schedule->through) return false;
    }
    return true;
}

QByteArray CodexResetFeed::encode() const {
    return QJsonDocument(CodexResetJson::encodeFeed(*this, CodexResetJson::DateForm::iso8601))
        .toJson(QJsonDocument::Compact);
}

namespace {
// Scans in stored order; an element replaces the best only when strictly later.
template <typename Predicate>
std::optional<CodexResetEvent> latestWhere(const QList<CodexResetEvent> &events, Predicate matches) {
    const CodexResetEvent *best = nullptr;
    Date bestActivity;
    for (const CodexResetEvent &event : events) {
        if (!matches(event)) continue;
        const Date activity = event.activityAt();
        // An event with the same (activity, id) as the current best does not replace it, so among
        // equal keys the first in stored order wins.
        if (!best || CodexResetOrder::isLater(activity, event.id, bestActivity, best->id)) {
            best = &event;
            bestActivity = activity;
        }
    }
    if (!best) return std::nullopt;
    // The pointer refers into events, so the chosen event is copied out before returning.
    return *best;
}
} // namespace

std::optional<CodexResetEvent> CodexResetFeed::latestEvent(Date now) const {
    // An event dated up to 300 s ahead still counts. With now at 12:00:00, an event at 12:03:20 is
    // included and one at 12:06:40 is not.
    return latestWhere(events, [now](const CodexResetEvent &e) { return e.activityAt() <= now.addingSeconds(300); });
}

std::optional<CodexResetEvent> CodexResetFeed::upcomingAnnouncement(Date now) const {
    return latestWhere(events, [now](const CodexResetEvent &e) { return e.isUpcoming(now); });
}

bool CodexResetFeed::isVerificationDelayed(Date now) const {
    if (!checkedAt) return true;
    // The check is stale when it is more than 900 s old, or when it lies more than 300 s in the
    // future. A check 1000 s ago is delayed; one 200 s ahead is not.
    return now.secondsSince(*checkedAt) > verificationMaxAge || checkedAt->secondsSince(now) > 300;
}

QSet<QString> CodexResetFeed::noticeKeys() const {
    QSet<QString> keys;
    for (const CodexResetEvent &event : events)
        for (const QString &key : event.noticeKeys())
            keys.insert(key);
    return keys;
}

QList<CodexResetEvent> CodexResetFeed::notificationCandidates(const QSet<QString> &seen, Date now) const {
    struct Candidate {
        Date activity;
        const CodexResetEvent *event;
    };
    // The candidates point into events, which this const method never changes while they are held.
    std::vector<Candidate> candidates;
    for (const CodexResetEvent &event : events) {
        if (event.posts.isEmpty()) continue;
        const Date activity = event.activityAt();
        const double age = now.secondsSince(activity);
        // 259200 s is three days. An age of -400 s (an event 400 s ahead) is skipped, and so is an
        // age of 260000 s.
        if (age < -300 || age > 259200) continue;
        if (seen.contains(event.noticeKey(event.status))) continue;
        // An announcement is dropped once its confirmation notice has been seen, so it is not
        // raised after the confirmed one.
        if (event.status == CodexResetEventStatus::announced &&
            seen.contains(event.noticeKey(CodexResetEventStatus::confirmed)))
            continue;
        candidates.push_back({activity, &event});
    }
    // The comparator returns true when b is later than a, which sorts ascending. stable_sort keeps
    // stored order for equal keys.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return CodexResetOrder::isLater(b.activity, b.event->id, a.activity, a.event->id);
    });
    QList<CodexResetEvent> result;
    result.reserve(static_cast<qsizetype>(candidates.size()));
    for (const Candidate &candidate : candidates)
        result.append(*candidate.event);
    return result;
}
