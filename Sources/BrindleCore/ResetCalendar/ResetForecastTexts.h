#pragma once

#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/Text/AppText.h"

#include <QString>
#include <optional>

// What the reset forecast says in the drop-down, the island and the notifications: the sync line's
// rules, apart from their drawing, and the calendar's fixed texts. Plain text.
namespace ResetForecastTexts {
// A calendar whose last verification is missing, older than 900 s, or more than 300 s ahead of
// `now`; never without a calendar.
bool verificationDelayed(const std::optional<CodexResetCache> &calendar, Date now);
// A failed check first, then a delayed verification, then a calendar still to come.
QString syncText(const std::optional<CodexResetCache> &calendar, bool syncFailed, Date now, const AppText &text);
bool syncTextIsWarning(const std::optional<CodexResetCache> &calendar, bool syncFailed, Date now);
// Who keeps the calendar and when they last checked it, in Beijing time ("--" when unknown).
QString syncDetail(const std::optional<CodexResetCache> &calendar, const AppText &text);

QString noAnnouncements(AppLanguage language);
QString viewSourceHint(AppLanguage language); // under an announcement's details
QString viewPost(AppLanguage language);       // the notification's button
QString calendar(AppLanguage language);
QString openCalendar(AppLanguage language);
QString calendarLink(AppLanguage language);
QString calendarLinkHelp(AppLanguage language);
// The help of the link to the account the calendar cites ("在 X 上打开 @name").
QString sourceAccountHelp(const QString &account, const QString &network, AppLanguage language);
} // namespace ResetForecastTexts
