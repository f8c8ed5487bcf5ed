#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>
#include <QTimeZone>
#include <optional>

// The clock of the quota's last reading, in the caller's time zone. Plain text (Qt::PlainText).
namespace UpdateTimeFormatter {
// "HH:mm:ss", or "--:--:--" without a date (in both languages).
QString string(std::optional<Date> observedAt, const QTimeZone &timeZone);
// "Updated: 12:34:56" / "更新时间：12:34:56".
QString label(std::optional<Date> lastRefreshAt, const QTimeZone &timeZone, AppLanguage language);
} // namespace UpdateTimeFormatter
