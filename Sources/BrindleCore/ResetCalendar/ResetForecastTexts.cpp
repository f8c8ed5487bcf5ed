/*
 * Builds the reset forecast's user-facing texts, each in two languages picked by the app's
 * language. The sync line and its warning flag come from the same ordered checks on the cached
 * calendar, the sync-failure flag and the current date. The remaining functions are fixed labels
 * and help texts for the calendar and its source posts. verificationDelayed is the shared test, so
 * syncText and syncTextIsWarning agree on when the delayed case applies.
 */
#include "BrindleCore/ResetCalendar/ResetForecastTexts.h"

#include "BrindleCore/Text/LanguagePick.h"

namespace ResetForecastTexts {

using AppLanguages::pick;

// With no cached calendar there is nothing that can be late, so the result is false. The age
// limits are applied by the feed's isVerificationDelayed.
bool verificationDelayed(const std::optional<CodexResetCache> &calendar, Date now) {
    return calendar && calendar->feed.isVerificationDelayed(now);
}

// The loading text can only appear with no calendar at all, because verificationDelayed is false
// then. A present calendar that is not delayed gives the bare name.
QString syncText(const std::optional<CodexResetCache> &calendar, bool syncFailed, Date now, const AppText &text) {
    if (syncFailed) return text.pick(u"ORVANA · 同步失败", u"ORVANA · Offline");
    if (verificationDelayed(calendar, now)) return text.pick(u"暂无信息", u"No information");
    if (!calendar) return text.pick(u"ORVANA · 同步中", u"ORVANA · Loading");
    return QStringLiteral("ORVANA");
}

// Warns exactly when syncText shows the offline or no-information text, never for the loading or
// plain-name cases.
bool syncTextIsWarning(const std::optional<CodexResetCache> &calendar, bool syncFailed, Date now) {
    return syncFailed || verificationDelayed(calendar, now);
}

// The check time is optional at two levels, the calendar and its checkedAt. If either is missing,
// "--" fills the sentence's gap.
QString syncDetail(const std::optional<CodexResetCache> &calendar, const AppText &text) {
    const QString checked = calendar && calendar->feed.checkedAt
                                ? CodexResetEvent::beijingTime(*calendar->feed.checkedAt)
                                : QStringLiteral("--");
    return text.pick(u"ORVANA 整理，非 OpenAI 官方。来源上次核验：",
                     u"ORVANA, an independent source. Last verified: ") +
           checked +
           text.pick(u"（北京时间）。超过 15 分钟未更新会提示暂无信息，不代表你的额度或重置延迟。每 10 分钟同步。",
                     u", Beijing time. Synced every 10 minutes; cached records remain available offline.");
}

QString noAnnouncements(AppLanguage language) {
    return pick(language, u"重置预告 · 暂无预告", u"Reset forecast · No announcements");
}

QString viewSourceHint(AppLanguage language) {
    return pick(language, u"点击查看 X 原帖", u"Click to view the source on X");
}

QString viewPost(AppLanguage language) { return pick(language, u"查看原帖", u"View Post"); }

QString calendar(AppLanguage language) { return pick(language, u"重置日历", u"Reset calendar"); }

QString openCalendar(AppLanguage language) { return pick(language, u"打开重置日历", u"Open reset calendar"); }

QString calendarLink(AppLanguage language) { return pick(language, u"重置日历 ↗", u"Reset calendar ↗"); }

QString calendarLinkHelp(AppLanguage language) {
    return pick(language, u"在 ORVANA 查看历史、中文译文和原帖", u"View history, translations and sources on ORVANA");
}

// The Chinese form puts the network before the account by reordering the placeholders. In both
// forms arg fills %1 with the account and %2 with the network.
QString sourceAccountHelp(const QString &account, const QString &network, AppLanguage language) {
    return language == AppLanguage::english ? QStringLiteral("Open @%1 on %2").arg(account, network)
                                            : QStringLiteral("在 %2 上打开 @%1").arg(account, network);
}

} // namespace ResetForecastTexts
