#include "BrindleCore/Claude/TimeZoneNames.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <array>

namespace TimeZoneNames {

namespace {
struct Abbreviation {
    const char *abbreviation;
    const char *identifier;
};

// The abbreviations in everyday use, each with the region whose clocks it names.
constexpr std::array<Abbreviation, 49> abbreviations{{
    {"ADT", "America/Halifax"},
    {"AKDT", "America/Juneau"},
    {"AKST", "America/Juneau"},
    {"ART", "America/Argentina/Buenos_Aires"},
    {"AST", "America/Halifax"},
    {"BDT", "Asia/Dhaka"},
    {"BRST", "America/Sao_Paulo"},
    {"BRT", "America/Sao_Paulo"},
    {"BST", "Europe/London"},
    {"CAT", "Africa/Harare"},
    {"CDT", "America/Chicago"},
    {"CEST", "Europe/Paris"},
    {"CET", "Europe/Paris"},
    {"CLST", "America/Santiago"},
    {"CLT", "America/Santiago"},
    {"COT", "America/Bogota"},
    {"CST", "America/Chicago"},
    {"EAT", "Africa/Addis_Ababa"},
    {"EDT", "America/New_York"},
    {"EEST", "Europe/Athens"},
    {"EET", "Europe/Athens"},
    {"EST", "America/New_York"},
    {"GMT", "GMT"},
    {"GST", "Asia/Dubai"},
    {"HKT", "Asia/Hong_Kong"},
    {"HST", "Pacific/Honolulu"},
    {"ICT", "Asia/Bangkok"},
    {"IRST", "Asia/Tehran"},
    {"IST", "Asia/Kolkata"},
    {"JST", "Asia/Tokyo"},
    {"KST", "Asia/Seoul"},
    {"MDT", "America/Denver"},
    {"MSD", "Europe/Moscow"},
    {"MSK", "Europe/Moscow"},
    {"MST", "America/Denver"},
    {"NZDT", "Pacific/Auckland"},
    {"NZST", "Pacific/Auckland"},
    {"PDT", "America/Los_Angeles"},
    {"PET", "America/Lima"},
    {"PHT", "Asia/Manila"},
    {"PKT", "Asia/Karachi"},
    {"PST", "America/Los_Angeles"},
    {"SGT", "Asia/Singapore"},
    {"TRT", "Europe/Istanbul"},
    {"UTC", "UTC"},
    {"WAT", "Africa/Lagos"},
    {"WEST", "Europe/Lisbon"},
    {"WET", "Europe/Lisbon"},
    {"WIT", "Asia/Jakarta"},
}};

// Sections of letters, digits, "_", "+" and "-", each starting with a letter or digit: every
// database name has this shape, and no such name can climb out of the zone folder.
bool looksLikeIdentifier(QStringView name) {
    static const QRegularExpression shape(
        QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_+-]{0,29}(?:/[A-Za-z0-9][A-Za-z0-9_+-]{0,29}){0,3}$"));
    return shape.match(name.toString()).hasMatch();
}
} // namespace

std::optional<QTimeZone> zoneForIdentifier(QStringView identifier) {
    if (!looksLikeIdentifier(identifier)) return std::nullopt;
    const QByteArray id = identifier.toLatin1();
    // The canonical list misses links such as "GMT" and "US/Pacific", which the database
    // folder holds as files; a name found in neither is no zone, whatever Qt makes of it.
    const bool known = QTimeZone::isTimeZoneIdAvailable(id) ||
                       QFileInfo(QStringLiteral("/usr/share/zoneinfo/") + identifier.toString()).isFile();
    if (!known) return std::nullopt;
    QTimeZone zone(id);
    if (!zone.isValid()) return std::nullopt;
    return zone;
}

std::optional<QTimeZone> zoneForAbbreviation(QStringView abbreviation) {
    for (const Abbreviation &entry : abbreviations) {
        if (abbreviation != QLatin1String(entry.abbreviation)) continue;
        QTimeZone zone(QByteArray(entry.identifier));
        if (!zone.isValid()) return std::nullopt;
        return zone;
    }
    return std::nullopt;
}

} // namespace TimeZoneNames
