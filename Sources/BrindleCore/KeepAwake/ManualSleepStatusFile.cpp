/*
 * Parses the helper's status text into an acknowledgement, refusing anything oversized, malformed,
 * written for another process, or stale.
 */
#include "BrindleCore/KeepAwake/ManualSleepAcknowledgement.h"

#include <QList>
#include <limits>

namespace {
bool isFlag(const QByteArray &line) { return line == "0" || line == "1"; }

// Accepts a non-empty run of decimal digits no greater than maximum. The check before each step
// keeps value * 10 + digit from overflowing; with the int32 maximum, 214748364 followed by 8 is
// refused.
std::optional<std::int64_t> digits(const QByteArray &line, std::int64_t maximum) {
    if (line.isEmpty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : line) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value > (maximum - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}
} // namespace

std::optional<ManualSleepAcknowledgement> ManualSleepStatusFile::parse(const QByteArray &text, std::int32_t ownerPID,
                                                                       std::int64_t now) {
    if (text.size() > maximumSize || !text.endsWith('\n')) return std::nullopt;
    // The final newline is required and removed, so the text must be exactly six lines with no
    // blank line after them.
    const QList<QByteArray> lines = text.left(text.size() - 1).split('\n');
    if (lines.size() != 6 || lines[0] != "1" || !isFlag(lines[3]) || !isFlag(lines[4]) || !isFlag(lines[5]))
        return std::nullopt;
    const auto pid = digits(lines[1], std::numeric_limits<std::int32_t>::max());
    const auto scannedAt = digits(lines[2], std::numeric_limits<std::int64_t>::max());
    if (!pid || !scannedAt || *pid != ownerPID) return std::nullopt;
    // With now at 1000, a scannedAt of 940 passes, 939 is too old, and 1001 lies in the future.
    if (*scannedAt > now || now - *scannedAt > maximumAge) return std::nullopt;
    // The three flag lines fill active, sleepDisabled and success, in that order.
    return ManualSleepAcknowledgement{*scannedAt, lines[3] == "1", lines[4] == "1", lines[5] == "1"};
}
