#include "Quota/CodexSnapshotAssembler.h"

#include "Quota/PlanInfo.h"

#include <vector>

namespace CodexSnapshotAssembler {

std::optional<QuotaSnapshot> assemble(const std::optional<QuotaWindow> &primary,
                                      const std::optional<QuotaWindow> &secondary,
                                      const std::optional<QString> &planType, Date observedAt) {
    std::vector<QuotaWindow> kept;
    if (primary) kept.push_back(*primary);
    if (secondary) kept.push_back(*secondary);
    if (kept.empty()) return std::nullopt;

    std::size_t main = 0;
    for (std::size_t i = 1; i < kept.size(); ++i)
        if (kept[i].usedPercent > kept[main].usedPercent) main = i;

    std::optional<QuotaWindow> other;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (i != main) {
            other = kept[i];
            break;
        }

    QuotaSnapshot snapshot;
    snapshot.remainingPercent = remainingPercentFromUsed(kept[main].usedPercent);
    snapshot.observedAt = observedAt;
    snapshot.resetsAt = kept[main].resetsAt;
    snapshot.windowDuration = kept[main].windowDuration;
    snapshot.planName = PlanInfo::normalizedName(planType);
    snapshot.planBadgeName = PlanInfo::normalizedBadgeName(planType);
    snapshot.secondaryWindow = other;
    return snapshot;
}

} // namespace CodexSnapshotAssembler
