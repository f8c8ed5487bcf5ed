#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

// What the helper must put back once the last lease is gone, written before it first takes control
// so that a crash or a reboot still ends in the restore. Two lines: the user whose lease opened it,
// and 1 or 0 for the override value to restore.
struct Journal {
    std::uint32_t uid = 0;
    bool restoreSleepDisabled = false;

    static constexpr int maximumFileSize = 32;

    // None for anything but exactly that form with a uid that fits 32 bits.
    static std::optional<Journal> fromData(const QByteArray &data);
    QByteArray data() const;

    bool operator==(const Journal &) const = default;
};
