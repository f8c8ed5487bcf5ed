#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QStringView>
#include <QTimeZone>
#include <optional>

// Dates that outside tools write into file names and log lines, read strictly in a given time
// zone. The pattern's letters are fixed-width digit fields (yyyy, MM, dd, HH, mm, ss); every other
// character must stand in the text as it is. A date outside the calendar, or a wall time that the
// zone skips, gives none; a repeated wall time is the later of the two.
namespace StrictLocalDate {
std::optional<Date> parse(QStringView text, QStringView pattern, const QTimeZone &timeZone);
} // namespace StrictLocalDate
