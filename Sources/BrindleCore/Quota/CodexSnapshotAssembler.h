#pragma once

#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QJsonObject>

// The one rule by which both Codex readers (the live reply and the session logs) turn the windows
// they found into a snapshot, so both kinds of reading look alike.
namespace CodexSnapshotAssembler {
// `primary` and `secondary` are the windows read successfully (none where reading failed).
// The main window is the one nearest to exhaustion (largest used percent; a tie keeps the primary);
// the other is kept unchanged as the secondary window. No window gives no snapshot.
std::optional<QuotaSnapshot> assemble(const std::optional<QuotaWindow> &primary,
                                      const std::optional<QuotaWindow> &secondary,
                                      const std::optional<QString> &planType, Date observedAt);

// The member names of a window: the live reply and the session logs spell them differently.
struct WindowKeys {
    QStringView usedPercent;
    QStringView resetsAt;
    QStringView windowMinutes;
};

// Reads the window under `key` of a rate-limit record, checking every field: the window exists
// only with a finite, non-boolean used percent; a bad reset time or duration only leaves that
// field empty (reset 0...253402300799 epoch seconds, duration in minutes above 0).
std::optional<QuotaWindow> readWindow(const QJsonObject &record, QStringView key, const WindowKeys &keys);
} // namespace CodexSnapshotAssembler
