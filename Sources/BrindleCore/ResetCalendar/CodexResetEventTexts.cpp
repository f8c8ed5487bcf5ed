/*
 * Display texts for a reset event in Chinese or English: its kind, status and time lines, and a
 * multi-line detail built from them. Times are shown in Beijing time. "now" affects the texts only
 * through whether the schedule's through date has passed.
 */
#include "BrindleCore/ResetCalendar/CodexResetEvent.h"

#include "BrindleCore/Foundation/CheckedConversion.h"
#include "BrindleCore/Text/LanguagePick.h"

#include <QTimeZone>
#include <cmath>

namespace {
bool isEnglish(AppLanguage language) { return language == AppLanguage::english; }

using AppLanguages::pick;

// Strictly after through: at exactly the through time the schedule has not passed.
bool schedulePassed(const CodexResetEvent &event, Date now) { return event.schedule && now > event.schedule->through; }
} // namespace

QString CodexResetEvent::beijingTime(Date date) {
    // China keeps no daylight saving time, so a fixed +08:00 stands in where no zone database is.
    static const QTimeZone zone = [] {
        QTimeZone shanghai("Asia/Shanghai");
        return shanghai.isValid() ? shanghai : QTimeZone(8 * 3600);
    }();
    // Whole seconds, truncated: 01:59:59.9 is still 01:59.
    const auto seconds = checkedInteger<qint64>(std::floor(date.secondsSince1970));
    // When the floored seconds do not convert to qint64, the text is empty.
    if (!seconds) return QString();
    return QDateTime::fromSecsSinceEpoch(*seconds, zone).toString(QStringLiteral("M/d HH:mm"));
}

QString CodexResetEvent::kindText(AppLanguage language) const {
    if (type == CodexResetEventKind::directReset)
        return pick(language, QStringLiteral("全员重置"), QStringLiteral("Global reset"));
    return pick(language, QStringLiteral("发重置卡"), QStringLiteral("Reset credit"));
}

QString CodexResetEvent::statusText(Date now, AppLanguage language) const {
    // Confirmed events read "Confirmed" in English for both kinds; only the Chinese text tells
    // them apart.
    if (status == CodexResetEventStatus::confirmed) {
        if (type == CodexResetEventKind::directReset)
            return pick(language, QStringLiteral("已确认"), QStringLiteral("Confirmed"));
        return pick(language, QStringLiteral("已发卡"), QStringLiteral("Confirmed"));
    }
    // An announced event whose scheduled window has ended reads as awaiting confirmation.
    if (schedulePassed(*this, now))
        return pick(language, QStringLiteral("待确认"), QStringLiteral("Awaiting confirmation"));
    return pick(language, QStringLiteral("已预告"), QStringLiteral("Announced"));
}

QString CodexResetEvent::timeText(Date now, AppLanguage language) const {
    if (status == CodexResetEventStatus::confirmed) {
        // Confirmed events prefer the confirmation time, then the verified day shown verbatim,
        // then an unknown-time notice.
        if (confirmedAt)
            return isEnglish(language)
                       ? QStringLiteral("Confirmed ") + beijingTime(*confirmedAt) + QStringLiteral(" · Beijing")
                       : beijingTime(*confirmedAt) + QStringLiteral(" 确认 · 北京时间");
        if (occurredOn)
            return isEnglish(language) ? QStringLiteral("Verified day ") + *occurredOn + QStringLiteral(" · Beijing")
                                       : QStringLiteral("核验发放日 ") + *occurredOn + QStringLiteral(" · 北京时间");
        return pick(language, QStringLiteral("具体到账时间未知"), QStringLiteral("Delivery time unknown"));
    }
    // An announcement without a schedule has no time to show.
    if (!schedule) return pick(language, QStringLiteral("时间未公布"), QStringLiteral("Time not announced"));
    const QString scheduleText = schedule->timeText(language);
    if (schedulePassed(*this, now))
        return pick(language, QStringLiteral("预期已过 · "), QStringLiteral("Estimate passed · ")) + scheduleText;
    return scheduleText;
}

// Lines in order: kind and status, time, scope when not empty, the latest post's text, the
// original estimate, the review note, and a closing record line, joined by newlines.
QString CodexResetEvent::detailText(Date now, AppLanguage language) const {
    QStringList lines;
    lines.append(kindText(language) + QStringLiteral(" · ") + statusText(now, language));
    lines.append(timeText(now, language));
    if (!scope.isEmpty()) lines.append(pick(language, QStringLiteral("适用范围："), QStringLiteral("Scope: ")) + scope);
    // English shows the post's originalText; any other language shows its text.
    if (const auto post = latestPost()) lines.append(isEnglish(language) ? post->originalText : post->text);
    // A confirmed event's time line shows the confirmation, so the announced estimate is repeated
    // here.
    if (status == CodexResetEventStatus::confirmed && schedule)
        lines.append(pick(language, QStringLiteral("原预告："), QStringLiteral("Original estimate: ")) +
                     schedule->timeText(language));
    // Comparing the optional basis is false when it is none, so only a receipt-review basis adds
    // this line.
    if (confirmationBasis == CodexResetConfirmationBasis::receiptReview)
        lines.append(pick(language, QStringLiteral("ORVANA 依据到账反馈核验；没有确认帖时间。"),
                          QStringLiteral("ORVANA verified delivery reports; no confirmation post time.")));
    lines.append(pick(language, QStringLiteral("ORVANA 公开记录；确认帖时间不等于个人到账时间，发卡不代表额度已恢复。"),
                      QStringLiteral("ORVANA public record; account quota and credit balance are separate.")));
    return lines.join(u'\n');
}
