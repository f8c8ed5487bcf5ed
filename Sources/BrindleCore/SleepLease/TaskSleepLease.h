#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

// What the application tells the root helper through its lease file: this user's running app wants
// the machine kept awake (or released) until `expiresAt`. Both programs read and judge leases with
// these rules, so the file format below is the one contract between them.
struct TaskSleepLease {
    std::uint32_t uid = 0;
    std::int32_t ownerPID = 0;
    std::int64_t scannedAt = 0;
    std::int64_t expiresAt = 0;
    bool hasRunningTasks = false;
    // Carried by the format but never accepted as true: the helper always restores "sleep allowed".
    bool restoreSleepDisabled = false;

    static constexpr int version = 1;
    static constexpr double maximumLifetime = 60.0;
    // A longer file is refused before any parsing; a well-formed one is at most 68 bytes.
    static constexpr int maximumFileSize = 160;

    // Seven lines, each ended by a line feed: version, uid, ownerPID, scannedAt, expiresAt and the two
    // flags as 1 or 0, in plain decimal.
    QByteArray encoded() const;
    // Strict: only the seven-line form of ASCII digits, each value fitting its field; says nothing of why.
    static std::optional<TaskSleepLease> decode(const QByteArray &data);
    // True while `now` lies in [scannedAt, expiresAt], the window is at most 60 s, and the lease names
    // a real user and process.
    bool isValid(std::int64_t now) const;

    bool operator==(const TaskSleepLease &) const = default;
};
