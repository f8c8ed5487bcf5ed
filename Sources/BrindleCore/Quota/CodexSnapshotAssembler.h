#pragma once

#include "Quota/QuotaSnapshot.h"

// The one rule by which both Codex readers (the live reply and the session logs) turn the windows
// they found into a snapshot, so both kinds of reading look alike.
namespace CodexSnapshotAssembler {
// `primary` and `secondary` are the windows read successfully (none where reading failed).
// The main window is the one nearest to exhaustion (largest used percent; a tie keeps the primary);
// the other is kept unchanged as the secondary window. No window gives no snapshot.
std::optional<QuotaSnapshot> assemble(const std::optional<QuotaWindow> &primary,
                                      const std::optional<QuotaWindow> &secondary,
                                      const std::optional<QString> &planType, Date observedAt);
} // namespace CodexSnapshotAssembler
