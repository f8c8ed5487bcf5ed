#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/ResetCalendar/CodexResetEvent.h"
#include "BrindleCore/ResetCalendar/ResetCalendarSettings.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

// Why a document was refused: it did not decode (bad JSON, a missing or mistyped member, an
// unknown value, a bad link or date), or it decoded and broke a rule of the calendar.
struct CodexResetFeedError {
    enum class Kind { decoding, invalidSnapshot };
    Kind kind = Kind::decoding;
    QString message; // dates that parse in neither form: "Invalid ISO 8601 timestamp"
    QString path;    // where decoding stopped, e.g. "events[0].createdAt"; empty for the rules

    bool operator==(const CodexResetFeedError &) const = default;
};

// The reset calendar as the service publishes it: accepted whole or refused whole.
struct CodexResetFeed {
    qint64 schemaVersion = 1;
    QString timezone;
    std::optional<Date> checkedAt;
    Date historyFrom;
    qint64 count = 0;
    QList<CodexResetEvent> events;

    static constexpr double pollInterval = 600;       // seconds between downloads
    static constexpr double verificationMaxAge = 900; // seconds a check time stays current

    static QUrl apiURL(const ResetCalendarSettings &settings = ResetCalendarSettings::standard()) {
        return settings.apiURL();
    }
    static QUrl calendarURL(const ResetCalendarSettings &settings = ResetCalendarSettings::standard()) {
        return settings.calendarURL();
    }

    // Strict decoding of a downloaded document (dates as ISO 8601 text), then validation.
    static Result<CodexResetFeed, CodexResetFeedError>
    decode(const QByteArray &bytes, const ResetCalendarSettings &settings = ResetCalendarSettings::standard());
    // The rules a decoded document must keep; the first that fails gives `invalidSnapshot`.
    static bool isValid(const CodexResetFeed &feed,
                        const ResetCalendarSettings &settings = ResetCalendarSettings::standard());
    // The same keys back, dates as ISO 8601 text with milliseconds, absent members left out.
    QByteArray encode() const;

    // The latest event by (activity time, id) whose activity is at most 300 s ahead of `now`.
    std::optional<CodexResetEvent> latestEvent(Date now) const;
    // The latest event by (activity time, id) that is upcoming at `now`.
    std::optional<CodexResetEvent> upcomingAnnouncement(Date now) const;
    // No check time, one older than 900 s, or one more than 300 s ahead.
    bool isVerificationDelayed(Date now) const;
    // The notice keys of every post of every event.
    QSet<QString> noticeKeys() const;
    // Events with posts, active within [now − 3 days, now + 300 s], whose current notice is not in
    // `seen` (nor, for an announcement, its confirmation); earliest first by (activity time, id).
    QList<CodexResetEvent> notificationCandidates(const QSet<QString> &seen, Date now) const;

    bool operator==(const CodexResetFeed &) const = default;
};
