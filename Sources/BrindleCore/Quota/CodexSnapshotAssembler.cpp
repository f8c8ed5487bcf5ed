/*
 * Shared snapshot assembly for the quota readers. assemble keeps the windows that were read, makes
 * the one with the largest used percent the main window, and stores the other as the secondary
 * window. readWindow extracts one window from a record, using the member names the caller passes.
 */
#include "BrindleCore/Quota/CodexSnapshotAssembler.h"

#include "BrindleCore/Foundation/LooseJson.h"
#include "BrindleCore/Quota/PlanInfo.h"

#include <vector>

namespace CodexSnapshotAssembler {

std::optional<QuotaSnapshot> assemble(const std::optional<QuotaWindow> &primary,
                                      const std::optional<QuotaWindow> &secondary,
                                      const std::optional<QString> &planType, Date observedAt) {
    // Primary is pushed first, so index 0 is the primary whenever it exists; the tie rule depends
    // on this order.
    std::vector<QuotaWindow> kept;
    if (primary) kept.push_back(*primary);
    if (secondary) kept.push_back(*secondary);
    if (kept.empty()) return std::nullopt;

    std::size_t main = 0;
    // The strict comparison keeps the earlier window on a tie. For example, primary 40 and
    // secondary 75 make the secondary the main window and the primary the other one.
    for (std::size_t i = 1; i < kept.size(); ++i)
        if (kept[i].usedPercent > kept[main].usedPercent) main = i;

    std::optional<QuotaWindow> other;
    // The other window is the first index that is not main; with only one window it stays none.
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (i != main) {
            other = kept[i];
            break;
        }

    QuotaSnapshot snapshot;
    // For example, 75 used gives 25 remaining.
    snapshot.remainingPercent = remainingPercentFromUsed(kept[main].usedPercent);
    snapshot.observedAt = observedAt;
    snapshot.resetsAt = kept[main].resetsAt;
    snapshot.windowDuration = kept[main].windowDuration;
    // Name and badge come from the same lookup, so an unknown plan type leaves both empty.
    snapshot.planName = PlanInfo::normalizedName(planType);
    snapshot.planBadgeName = PlanInfo::normalizedBadgeName(planType);
    snapshot.secondaryWindow = other;
    return snapshot;
}

// Returns none only when the window object or its used percent is missing or unreadable; reset
// time and duration are read independently and may stay empty.
std::optional<QuotaWindow> readWindow(const QJsonObject &record, QStringView key, const WindowKeys &keys) {
    const auto window = LooseJson::object(record, key);
    if (!window) return std::nullopt;
    const auto used = LooseJson::number(*window, keys.usedPercent);
    if (!used) return std::nullopt;
    QuotaWindow result;
    result.usedPercent = *used;
    result.resetsAt = LooseJson::epochSeconds(window->value(keys.resetsAt));
    result.windowDuration = LooseJson::minutesAsSeconds(window->value(keys.windowMinutes));
    return result;
}

} // namespace CodexSnapshotAssembler
