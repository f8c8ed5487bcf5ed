/*
 * Reads a quota snapshot from three sources. The command-line tool's auth-status JSON gives the
 * login flag and a plan label. Its usage text gives a used percentage and an optional reset time
 * for the current session and the current week. A desktop history JSON gives a snapshot from its
 * newest usable sample. cliResetDate turns a reset phrase into a moment in the named time zone
 * through moment. snapshotOf makes the session window primary when there is one, with the weekly
 * window kept as secondary.
 */
#include "BrindleCore/Claude/ClaudeUsageParser.h"

#include "BrindleCore/Claude/TimeZoneNames.h"
#include "BrindleCore/Foundation/CheckedConversion.h"
#include "BrindleCore/Foundation/LooseJson.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace ClaudeUsageParser {

namespace {

// Unicode \s and \d, as the tool's texts may hold narrow no-break spaces.
constexpr auto patternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// The lower-cased type must equal a key, or that key behind the fixed prefix the code checks.
// "MAX" gives "Max"; "maximum" gives none.
std::optional<QString> planLabel(const QString &subscriptionType) {
    const QString type = subscriptionType.toLower();
    static const std::pair<const char *, const char *> labels[] = {
        {"max", "Max"}, {"pro", "Pro"}, {"team", "Team"}, {"enterprise", "Enterprise"}, {"free", "Free"},
    };
    for (const auto &[key, label] : labels)
        if (type == QLatin1String(key) || type == QLatin1String("claude_") + QLatin1String(key))
            return QString::fromLatin1(label);
    return std::nullopt;
}

bool isAsciiDigits(QStringView text, bool allowPoint) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!(c >= u'0' && c <= u'9') && !(allowPoint && c == u'.')) return false;
    return true;
}

// The regular expressions admit any Unicode digit; only ASCII digits are read as numbers.
std::optional<int> integer(QStringView text) {
    // At most nine digits keeps the value within int: 999999999 is read, ten digits are refused.
    if (!isAsciiDigits(text, false) || text.size() > 9) return std::nullopt;
    return text.toInt();
}

std::optional<double> decimal(QStringView text) {
    if (!isAsciiDigits(text, true)) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Three-letter English abbreviations plus "sept", in any case. Full names such as "june" give
// none, even though the pattern lets four letters through.
std::optional<int> monthNumber(const QString &name) {
    const QString lower = name.toLower();
    if (lower == u"sept") return 9;
    static const char *const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i)
        if (lower == QLatin1String(months[i])) return i + 1;
    return std::nullopt;
}

// Out of range (never for a clock's own time) reads as the epoch rather than as undefined behaviour.
qint64 milliseconds(Date date) {
    // Example: 1.0005 seconds rounds to 1001 milliseconds.
    return checkedInteger<qint64>(std::round(date.secondsSince1970 * 1000.0)).value_or(0);
}

// The moment a wall-clock time names in `zone`. A time that occurs twice (clocks set back) is
// its first occurrence; a time that is skipped (clocks set forward) moves forward by the shift.
std::optional<Date> moment(QDate day, QTime time, const QTimeZone &zone) {
    if (!day.isValid() || !time.isValid()) return std::nullopt;
    // Reading the wall time as UTC gives a plain number to subtract each candidate offset from.
    const QDateTime wallAsUtc(day, time, QTimeZone::utc());
    if (!wallAsUtc.isValid()) return std::nullopt;
    const qint64 wall = wallAsUtc.toMSecsSinceEpoch();
    constexpr qint64 dayMs = 86400000;
    // The offsets a day before and a day after bracket a single clock change. A candidate counts
    // only if the zone's offset at that instant equals the offset used to make it.
    const int offsetBefore = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(wall - dayMs, QTimeZone::utc()));
    const int offsetAfter = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(wall + dayMs, QTimeZone::utc()));
    std::optional<qint64> earliest;
    for (const int offset : {offsetBefore, offsetAfter}) {
        const qint64 candidate = wall - qint64(offset) * 1000;
        if (zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(candidate, QTimeZone::utc())) != offset) continue;
        // Two valid candidates mean the time occurs twice. With clocks going from +2h back to +1h,
        // 02:30 gives 00:30 and 01:30 UTC, and the earlier one is kept.
        if (!earliest || candidate < *earliest) earliest = candidate;
    }
    // No valid candidate means the time was skipped. With clocks going from +1h forward to +2h at
    // 02:00, 02:30 minus the earlier offset is 01:30 UTC, which reads as 03:30 local.
    const qint64 chosen = earliest ? *earliest : wall - qint64(offsetBefore) * 1000;
    return Date::fromSecondsSince1970(double(chosen) / 1000.0);
}

// Narrow no-break spaces become plain spaces and edge blanks are trimmed before matching. The
// pattern takes an optional month, day and year prefix ending in a comma or " at", then an hour
// with optional minutes, am or pm, and a zone in parentheses, for example "4:30pm (<zone>)".
std::optional<Date> cliResetDate(QString text, Date now) {
    text.replace(QChar(0x202F), u' ');
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    text = text.mid(begin, end - begin);

    static const QRegularExpression pattern(
        QStringLiteral("^(?:([A-Za-z]{3,4})\\.?\\s+(\\d{1,2})(?:,\\s*(\\d{4}))?(?:,|\\s+at)?\\s+)?"
                       "(\\d{1,2})(?::(\\d{2}))?\\s*([ap]m)\\s*\\(([^()]+)\\)$"),
        patternOptions);
    const auto match = pattern.match(text);
    if (!pattern.isValid() || !match.hasMatch() || match.capturedEnd(0) != text.size()) return std::nullopt;

    const QString zoneName = match.captured(7).trimmed();
    auto zone = TimeZoneNames::zoneForIdentifier(zoneName);
    // The name is tried as a zone identifier first, then as an abbreviation. If neither matches,
    // the whole phrase is refused.
    if (!zone) zone = TimeZoneNames::zoneForAbbreviation(zoneName);
    if (!zone) return std::nullopt;

    const auto hour = integer(match.capturedView(4));
    if (!hour || *hour < 1 || *hour > 12) return std::nullopt;
    if (!match.hasCaptured(6)) return std::nullopt;
    const bool pm = match.captured(6).toLower() == u"pm";
    int minute = 0;
    // Minutes written in non-ASCII digits are not read, so the minute stays 0 instead of refusing
    // the phrase.
    if (match.hasCaptured(5))
        if (const auto read = integer(match.capturedView(5))) minute = *read;
    if (minute > 59) return std::nullopt;

    // Parts that are not given default to today's date in the named zone, not in the local one.
    const QDate today = QDateTime::fromMSecsSinceEpoch(milliseconds(now), *zone).date();
    int year = today.year(), month = today.month(), day = today.day();
    const bool monthGiven = match.hasCaptured(1);
    bool yearGiven = false;
    if (monthGiven) {
        const auto number = monthNumber(match.captured(1));
        if (!number) return std::nullopt;
        const auto asked = integer(match.capturedView(2));
        if (!asked || *asked < 1 || *asked > 31) return std::nullopt;
        month = *number;
        day = *asked;
        // A year in non-ASCII digits is ignored, and the current year is kept and treated as not
        // given.
        if (match.hasCaptured(3))
            if (const auto given = integer(match.capturedView(3))) {
                year = *given;
                yearGiven = true;
            }
    }

    // hour % 12 maps 12am to 0 and 12pm to 12; 3pm becomes 15.
    const QTime clock(pm ? 12 + *hour % 12 : *hour % 12, minute);
    // A day the month does not have (the 30th of February) is refused, not moved on.
    const QDate formed(year, month, day);
    auto date = moment(formed, clock, *zone);
    if (!date) return std::nullopt;

    // With the time alone, a moment more than a minute past is read as tomorrow: 9am read at 10am
    // gives 9am the next day. With a day but no year, more than a day past moves to next year. A
    // given year is never moved.
    if (!monthGiven) {
        if (*date < now.addingSeconds(-60)) date = moment(formed.addDays(1), clock, *zone);
    } else if (!yearGiven && *date < now.addingSeconds(-86400)) {
        date = moment(formed.addYears(1), clock, *zone);
    }
    return date;
}

// Lines end at every Unicode line terminator; empty lines are dropped.
QStringList lines(const QString &text) {
    QStringList result;
    qsizetype start = 0;
    // i runs to the text's size so the last line is flushed even without a terminator.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        const char16_t c = atEnd ? 0 : text[i].unicode();
        if (!atEnd && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r' && c != 0x0085 && c != 0x2028 && c != 0x2029)
            continue;
        if (i > start) result.append(text.mid(start, i - start));
        start = i + 1; // a carriage return before a line feed leaves only an empty line
    }
    return result;
}

QuotaSnapshot snapshotOf(const std::optional<QuotaWindow> &session, const std::optional<QuotaWindow> &weekly,
                         Date observedAt, const std::optional<QString> &planName) {
    // Needs at least one window, which callers ensure. With a session window it leads and carries
    // the weekly one as secondary; otherwise the weekly window is primary with no secondary.
    const QuotaWindow &primary = session ? *session : *weekly;
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = remainingPercentFromUsed(primary.usedPercent);
    snapshot.observedAt = observedAt;
    snapshot.resetsAt = primary.resetsAt;
    snapshot.windowDuration = primary.windowDuration;
    snapshot.planName = planName;
    snapshot.planBadgeName = planName;
    if (session) snapshot.secondaryWindow = weekly;
    return snapshot;
}

} // namespace

// Gives none unless the output is a JSON object whose loggedIn LooseJson reads as a boolean. An
// unknown subscription type still returns a status, only without a plan name.
std::optional<CLIAuthStatus> cliAuthStatus(const QByteArray &standardOutput) {
    const auto object = LooseJson::parseObject(standardOutput);
    if (!object) return std::nullopt;
    const auto loggedIn = LooseJson::boolean(object->value(QLatin1String("loggedIn")));
    if (!loggedIn) return std::nullopt;
    CLIAuthStatus status;
    status.loggedIn = *loggedIn;
    if (const auto type = LooseJson::string(*object, u"subscriptionType")) status.planName = planLabel(*type);
    return status;
}

// Only the first session line and the first week line count; later ones are ignored. Used must be
// 0 to 100, as in "42.5% used". An unreadable reset phrase leaves resetsAt empty but keeps the
// window. Any matched label other than the session one is the week line, since the pattern admits
// only those two.
std::optional<QuotaSnapshot> cliUsageSnapshot(const QString &text, Date now, const std::optional<QString> &planName) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(Current session|Current week \\(all models\\)):\\s*(\\d{1,3}(?:\\.\\d+)?)%\\s+used"
                       "(?:\\s*[\u00B7\u2022]\\s*resets\\s+(.+?))?\\s*$"),
        patternOptions);
    if (!pattern.isValid()) return std::nullopt;

    std::optional<QuotaWindow> session, weekly;
    for (const QString &line : lines(text)) {
        const auto match = pattern.match(line);
        if (!match.hasMatch() || !match.hasCaptured(1) || !match.hasCaptured(2)) continue;
        const auto used = decimal(match.capturedView(2));
        if (!used || *used < 0 || *used > 100) continue;
        std::optional<Date> resetsAt;
        if (match.hasCaptured(3)) resetsAt = cliResetDate(match.captured(3), now);
        const QString label = match.captured(1).toLower();
        if (label == u"current session") {
            if (!session) session = QuotaWindow{*used, resetsAt, sessionWindowSeconds};
        } else if (!weekly) {
            weekly = QuotaWindow{*used, resetsAt, weeklyWindowSeconds};
        }
    }
    if (!session && !weekly) return std::nullopt;
    return snapshotOf(session, weekly, now, planName);
}

// A single sample that is not an object refuses the whole file. Otherwise a sample is skipped when
// its t (milliseconds) is missing or outside the range the code allows, or when it has neither an
// fh nor an sd percentage. The percentages are read from u when present, else from the sample
// itself.
std::optional<QuotaSnapshot> desktopHistorySnapshot(const QByteArray &contents) {
    const auto object = LooseJson::parseObject(contents);
    if (!object) return std::nullopt;
    const auto samples = LooseJson::array(*object, u"samples");
    if (!samples) return std::nullopt;
    for (const QJsonValue &sample : *samples)
        if (!sample.isObject()) return std::nullopt;

    std::optional<QuotaSnapshot> newest;
    for (const QJsonValue &value : *samples) {
        const QJsonObject sample = value.toObject();
        const auto milliseconds = LooseJson::numberInRange(sample.value(QLatin1String("t")), 0, 253402300799000.0);
        if (!milliseconds) continue;
        const QJsonObject usage = LooseJson::object(sample, u"u").value_or(sample);
        std::optional<QuotaWindow> session, weekly;
        if (const auto used = LooseJson::percent(usage.value(QLatin1String("fh"))))
            session = QuotaWindow{*used, std::nullopt, sessionWindowSeconds};
        if (const auto used = LooseJson::percent(usage.value(QLatin1String("sd"))))
            weekly = QuotaWindow{*used, std::nullopt, weeklyWindowSeconds};
        if (!session && !weekly) continue;
        const Date observedAt = Date::fromSecondsSince1970(*milliseconds / 1000.0);
        // Only a strictly newer sample replaces the kept one, so samples may come in any order
        // and, of equal times, the first stays.
        if (newest && !(observedAt > newest->observedAt)) continue;
        newest = snapshotOf(session, weekly, observedAt, std::nullopt);
    }
    return newest;
}

} // namespace ClaudeUsageParser
