/*
 * Writes a lease as seven decimal lines and reads such text back, refusing anything outside that
 * exact form; isValid then judges a decoded lease against a clock. A lease with a negative time or
 * restoreSleepDisabled set still encodes, but decode refuses the result, so only leases with
 * non-negative fields and that flag false survive a round trip.
 */
#include "BrindleCore/SleepLease/TaskSleepLease.h"

#include <QByteArrayView>
#include <QList>
#include <limits>

namespace {
// Decimal digits only, leading zeros allowed; none when a digit is missing or the value passes `max`.
std::optional<std::uint64_t> parseDigits(QByteArrayView line, std::uint64_t max) {
    // An empty field is refused, so a blank line never reads as zero.
    if (line.isEmpty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : line) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Overflow guard before multiplying. For example, with max 4294967295 and value 429496729,
        // digit 6 fails because (4294967295−6)/10 is 429496728, while digit 5 passes and gives
        // exactly 4294967295.
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// These bounds make each parsed value fit its field, so the narrowing casts in decode cannot wrap.
constexpr auto int32Max = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
constexpr auto uint32Max = static_cast<std::uint64_t>(std::numeric_limits<std::uint32_t>::max());
constexpr auto int64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
} // namespace

QByteArray TaskSleepLease::encoded() const {
    QByteArray text;
    text += QByteArray::number(version) + '\n';
    text += QByteArray::number(uid) + '\n';
    text += QByteArray::number(ownerPID) + '\n';
    // A negative value is written with a minus sign, which decode's digit test refuses.
    text += QByteArray::number(static_cast<qint64>(scannedAt)) + '\n';
    text += QByteArray::number(static_cast<qint64>(expiresAt)) + '\n';
    text += (hasRunningTasks ? "1\n" : "0\n");
    text += (restoreSleepDisabled ? "1\n" : "0\n");
    return text;
}

std::optional<TaskSleepLease> TaskSleepLease::decode(const QByteArray &data) {
    // The size cap is checked before splitting, so oversized input is never parsed.
    if (data.size() > maximumFileSize) return std::nullopt;
    // Every accepted byte is an ASCII digit or a line feed, so the digit test below also refuses
    // anything that is not UTF-8.
    const QList<QByteArray> lines = data.split('\n');
    // Seven newline-terminated lines split into eight pieces with an empty last one. A missing
    // final line feed or an extra line changes the count and is refused.
    if (lines.size() != 8 || !lines[7].isEmpty()) return std::nullopt;
    // This refuses signs, spaces and carriage returns in any line, so CRLF text is rejected.
    for (int i = 0; i < 7; ++i) {
        if (lines[i].isEmpty()) return std::nullopt;
        for (const char c : lines[i])
            if (c < '0' || c > '9') return std::nullopt;
    }
    // The version must be exactly "1"; "01" is refused here, although leading zeros pass in the
    // other fields.
    if (lines[0] != "1") return std::nullopt;
    const auto uid = parseDigits(lines[1], uint32Max);
    const auto ownerPID = parseDigits(lines[2], int32Max);
    const auto scannedAt = parseDigits(lines[3], int64Max);
    const auto expiresAt = parseDigits(lines[4], int64Max);
    // The flags parse with a wide bound and are narrowed below, so "00" reads as 0 and is
    // accepted.
    const auto running = parseDigits(lines[5], int64Max);
    const auto restore = parseDigits(lines[6], int64Max);
    if (!uid || !ownerPID || !scannedAt || !expiresAt || !running || !restore) return std::nullopt;
    if (*running > 1 || *restore != 0) return std::nullopt;
    return TaskSleepLease{static_cast<std::uint32_t>(*uid),
                          static_cast<std::int32_t>(*ownerPID),
                          static_cast<std::int64_t>(*scannedAt),
                          static_cast<std::int64_t>(*expiresAt),
                          *running == 1,
                          false};
}

bool TaskSleepLease::isValid(std::int64_t now) const {
    // A lease naming uid 0, or a pid of 0 or 1, is never valid.
    if (uid == 0 || ownerPID < 2 || restoreSleepDisabled) return false;
    // Both ends are inclusive: with scannedAt 100 and expiresAt 160, now=160 passes and now=161
    // fails.
    if (scannedAt > now || now > expiresAt) return false;
    std::int64_t lifetime = 0;
    // The window can still overflow when scannedAt is far negative and expiresAt far positive;
    // such a lease is refused instead of wrapping.
    if (__builtin_sub_overflow(expiresAt, scannedAt, &lifetime)) return false;
    // 60 s passes and 61 s fails.
    return lifetime <= static_cast<std::int64_t>(maximumLifetime);
}
