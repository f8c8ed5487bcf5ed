#pragma once

#include <QStringView>
#include <QTimeZone>
#include <optional>

// Names of time zones as outside tools print them. QTimeZone knows identifiers but not the
// common abbreviations, and it reads an unknown name as a POSIX rule ("PST" with no offset),
// so both lookups here accept only names they truly know.
namespace TimeZoneNames {

// A time-zone database identifier ("Europe/Berlin", "UTC", "US/Pacific").
std::optional<QTimeZone> zoneForIdentifier(QStringView identifier);

// A common abbreviation ("PST", "CET"), case as printed, mapped to the region it names, so that
// daylight saving time follows the region ("PST" and "PDT" both name Los Angeles).
std::optional<QTimeZone> zoneForAbbreviation(QStringView abbreviation);

} // namespace TimeZoneNames
