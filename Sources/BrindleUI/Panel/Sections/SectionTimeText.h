#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>
#include <QTimeZone>

// The times of day the lists show. Written out rather than taken from Qt's locale data, so a
// row reads the same whatever CLDR release Qt carries.
namespace SectionTimeText {
// A short time of day without a date in `timeZone`: "1:05 PM" in English, "13:05" in Chinese.
// Empty for a date no clock can show.
QString shortTime(Date date, AppLanguage language, const QTimeZone &timeZone);
} // namespace SectionTimeText
