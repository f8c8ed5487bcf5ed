#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

// What every fuzz target shares: the libFuzzer entry points, a scratch folder emptied for each
// input, and the way an input is cut into the several files or values one case needs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace Fuzz {

// Aborts with `what` on standard error when `condition` fails, so that both libFuzzer and the
// replay count the input as failing.
void require(bool condition, const char *what);

// A folder of this process, emptied and made anew on each call.
QString freshScratchFolder();
// Writes `contents` to `path` (folders made as needed); aborts when that fails, since a target
// that cannot stage its input would test nothing.
void writeFile(const QString &path, const QByteArray &contents);

// The input split at every "\n--8<--\n" into at most `maximumParts` pieces (the last keeps the
// rest); always at least one piece.
QList<QByteArray> parts(const std::uint8_t *data, std::size_t size, qsizetype maximumParts);
inline constexpr char partSeparator[] = "\n--8<--\n";

// Stored records keep dates as seconds since 2001, so a date comes back from its stored form with
// the rounding of that shift (well under a microsecond); such dates count as the same.
bool sameDate(Date a, Date b);
bool sameDate(const std::optional<Date> &a, const std::optional<Date> &b);
// Sets `date` to `reference` when the two are the same date in that sense.
void snapDate(Date &date, Date reference);
void snapDate(std::optional<Date> &date, const std::optional<Date> &reference);

// One fixed moment for the targets that need a "now": 2026-12-10 10:00:00 UTC.
inline constexpr Date now = Date::fromSecondsSince1970(1796896800.0);

} // namespace Fuzz
