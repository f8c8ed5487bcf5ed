/*
 * Classifies a window by length in seconds. Examples: 18000 s gives five-hour, 604800 s gives
 * weekly, 86400 s gives generic, and NaN gives generic.
 */
#include "BrindleCore/Panel/StatusPanelQuotaWindowKind.h"

#include <cmath>

namespace StatusPanelQuotaWindowKinds {

StatusPanelQuotaWindowKind fromWindowDuration(std::optional<double> seconds) {
    if (!seconds || !std::isfinite(*seconds)) return StatusPanelQuotaWindowKind::generic;
    if (*seconds >= 14400 && *seconds <= 21600) return StatusPanelQuotaWindowKind::fiveHour;
    if (*seconds >= 518400 && *seconds <= 691200) return StatusPanelQuotaWindowKind::weekly;
    return StatusPanelQuotaWindowKind::generic;
}

} // namespace StatusPanelQuotaWindowKinds
