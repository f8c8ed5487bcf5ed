#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/ResetCalendar/CodexResetFeed.h"
#include "BrindleCore/ResetCalendar/ResetCalendarSettings.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

// The reset calendar as last received: the feed, what it takes to ask for it again
// conditionally, when it arrived, and the notices already told (or deliberately never told).
struct CodexResetCache {
    CodexResetFeed feed;
    std::optional<QString> etag;
    std::optional<QUrl> sourceURL;
    Date receivedAt;
    QSet<QString> seenNoticeKeys;

    // A newly received feed. Every notice key of the feed counts as seen except the current
    // notification candidates, so a first download announces nothing and old events are never
    // announced late; seen keys of `previous` are kept. `sourceURL` is the settings' feed address.
    static CodexResetCache make(const CodexResetFeed &feed, const std::optional<QString> &etag, Date receivedAt,
                                const std::optional<CodexResetCache> &previous,
                                const ResetCalendarSettings &settings = ResetCalendarSettings::standard());

    // The stored form: one JSON object, dates as seconds since 2001-01-01 UTC.
    QByteArray encode() const;
    // None when the bytes are not such an object. The feed inside is not validated again.
    static std::optional<CodexResetCache> decode(const QByteArray &bytes);

    bool operator==(const CodexResetCache &) const = default;
};
