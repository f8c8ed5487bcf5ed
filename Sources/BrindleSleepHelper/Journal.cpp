/*
 * Reads and writes the journal as two newline-ended lines, a decimal uid and 0 or 1, so that
 * data() output always parses back to the same Journal.
 */
#include "BrindleSleepHelper/Journal.h"

#include <QList>

std::optional<Journal> Journal::fromData(const QByteArray &data) {
    if (data.size() > maximumFileSize) return std::nullopt;
    const QList<QByteArray> lines = data.split('\n');
    // A final newline makes split yield an empty third part: "5\n1\n" passes, while "5\n1" gives
    // two parts and is refused.
    if (lines.size() != 3 || !lines[2].isEmpty() || lines[0].isEmpty()) return std::nullopt;
    std::uint64_t uid = 0;
    for (const char c : lines[0]) {
        if (c < '0' || c > '9') return std::nullopt;
        uid = uid * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after every digit, so "4294967296" fails before overflowing.
        if (uid > 0xFFFFFFFFu) return std::nullopt;
    }
    if (lines[1] != "0" && lines[1] != "1") return std::nullopt;
    return Journal{static_cast<std::uint32_t>(uid), lines[1] == "1"};
}

QByteArray Journal::data() const { return QByteArray::number(uid) + '\n' + (restoreSleepDisabled ? "1" : "0") + '\n'; }
