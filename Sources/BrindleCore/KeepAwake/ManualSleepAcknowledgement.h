#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

// What the sleep helper reports back after acting on a lease.
struct ManualSleepAcknowledgement {
    std::int64_t scannedAt = 0; // the lease timestamp the helper last acted on
    bool active = false;        // the helper decided to keep the machine awake
    bool sleepDisabled = false; // the override as read back after the change
    bool success = false;

    bool confirms(std::int64_t scannedAtOrAfter, bool wantActive) const {
        return success && scannedAt >= scannedAtOrAfter && active == wantActive && sleepDisabled == wantActive;
    }
    // A release is this user's own: the helper has acted on the releasing lease. Another user's lease
    // may still keep the machine awake, which is not this user's failure.
    bool confirmsRelease(std::int64_t scannedAtOrAfter) const { return success && scannedAt >= scannedAtOrAfter; }

    bool operator==(const ManualSleepAcknowledgement &) const = default;
};

// Newer requests own the controller: an older one's completion is accepted only while no newer
// request has started.
namespace ManualSleepOperation {
inline bool acceptsCompletion(long long requestGeneration, long long currentGeneration) {
    return requestGeneration == currentGeneration;
}
} // namespace ManualSleepOperation

namespace ManualSleepStatusFile {
inline constexpr int maximumSize = 64;
inline constexpr std::int64_t maximumAge = 60;
// Reads the helper's six-line status text. None unless it is well formed, names `ownerPID` and was
// written at most 60 s before `now` and not after it.
std::optional<ManualSleepAcknowledgement> parse(const QByteArray &text, std::int32_t ownerPID, std::int64_t now);
} // namespace ManualSleepStatusFile
