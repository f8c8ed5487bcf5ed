/*
 * Builds the stored reset-calendar cache and converts it to and from compact JSON. make records
 * which notice keys count as seen after a download, merging them with those of the previous cache.
 * encode writes the fields in the form decode reads back. decode rejects the whole cache on any
 * member of the wrong type.
 */
#include "BrindleCore/ResetCalendar/CodexResetCache.h"

#include "BrindleCore/ResetCalendar/CodexResetJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

using namespace Qt::StringLiterals;

CodexResetCache CodexResetCache::make(const CodexResetFeed &feed, const std::optional<QString> &etag, Date receivedAt,
                                      const std::optional<CodexResetCache> &previous,
                                      const ResetCalendarSettings &settings) {
    CodexResetCache cache;
    cache.feed = feed;
    cache.etag = etag;
    cache.receivedAt = receivedAt;
    // The address comes from the settings, not from the reply itself.
    cache.sourceURL = CodexResetFeed::apiURL(settings);
    const QSet<QString> feedKeys = feed.noticeKeys();
    // Without a previous cache, the feed's own keys serve as the seen set passed to
    // notificationCandidates.
    const QSet<QString> base = previous ? previous->seenNoticeKeys : feedKeys;
    QSet<QString> unseen;
    // Each candidate's key is built with the candidate's own status, matching the form of
    // feed.noticeKeys.
    for (const CodexResetEvent &candidate : feed.notificationCandidates(base, receivedAt))
        unseen.insert(candidate.noticeKey(candidate.status));
    // Seen keys become base plus every feed key that is not a current candidate. For example,
    // previous {A} and feed {A,B,C} with candidate B give {A,C}. Keys of previous are kept even
    // after they leave the feed.
    cache.seenNoticeKeys = base;
    for (const QString &key : feedKeys)
        if (!unseen.contains(key)) cache.seenNoticeKeys.insert(key);
    return cache;
}

QByteArray CodexResetCache::encode() const {
    // The feed's dates and receivedAt are both written as seconds since 2001, which decode
    // expects.
    QJsonObject object{{u"feed"_s, CodexResetJson::encodeFeed(feed, CodexResetJson::DateForm::secondsSince2001)},
                       {u"receivedAt"_s, receivedAt.secondsSince2001()}};
    if (etag) object.insert(u"etag"_s, *etag);
    // Written fully encoded, the same form that decode rebuilds the URL into, so a round trip
    // compares equal.
    if (sourceURL) object.insert(u"sourceURL"_s, sourceURL->toString(QUrl::FullyEncoded));
    QStringList keys(seenNoticeKeys.begin(), seenNoticeKeys.end());
    keys.sort(); // any order is valid; a fixed one keeps the stored bytes stable
    object.insert(u"seenNoticeKeys"_s, QJsonArray::fromStringList(keys));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<CodexResetCache> CodexResetCache::decode(const QByteArray &bytes) {
    const auto parsed = CodexResetJson::parseObject(bytes);
    if (!parsed) return std::nullopt;
    const QJsonObject &object = parsed.value();
    CodexResetCache cache;

    const QJsonValue feedValue = object.value(u"feed"_s);
    if (!feedValue.isObject()) return std::nullopt;
    auto feed = CodexResetJson::decodeFeed(feedValue.toObject(), CodexResetJson::DateForm::secondsSince2001);
    if (!feed) return std::nullopt;
    cache.feed = std::move(feed.value());

    const QJsonValue etag = object.value(u"etag"_s);
    // An absent or null etag means none; any other non-string type rejects the whole cache.
    if (etag.isString())
        cache.etag = etag.toString();
    else if (!etag.isUndefined() && !etag.isNull())
        return std::nullopt;

    const QJsonValue sourceURL = object.value(u"sourceURL"_s);
    if (sourceURL.isString()) {
        // An empty string or a URL invalid under strict parsing rejects the cache.
        const QUrl url(sourceURL.toString(), QUrl::StrictMode);
        if (sourceURL.toString().isEmpty() || !url.isValid()) return std::nullopt;
        // Kept in the form that encoding writes: QUrl holds a "#" inside a fragment as given but
        // writes it as "%23", so "…recent##" would otherwise come back as another value.
        cache.sourceURL = QUrl(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    } else if (!sourceURL.isUndefined() && !sourceURL.isNull()) {
        return std::nullopt;
    }

    const QJsonValue receivedAt = object.value(u"receivedAt"_s);
    // receivedAt is required and must be a JSON number.
    if (!receivedAt.isDouble()) return std::nullopt;
    cache.receivedAt = Date::fromSecondsSince2001(receivedAt.toDouble());
    // A date that isWithinCalendarYears refuses rejects the cache.
    if (!cache.receivedAt.isWithinCalendarYears()) return std::nullopt;

    const QJsonValue keys = object.value(u"seenNoticeKeys"_s);
    if (!keys.isArray()) return std::nullopt;
    // A single non-string entry rejects the cache; duplicate strings collapse in the set.
    for (const QJsonValue &key : keys.toArray()) {
        if (!key.isString()) return std::nullopt;
        cache.seenNoticeKeys.insert(key.toString());
    }
    return cache;
}
