#pragma once

#include <optional>

// What a window is, told from its length alone.
enum class StatusPanelQuotaWindowKind { fiveHour, weekly, generic };

namespace StatusPanelQuotaWindowKinds {
// 4 to 6 hours is the five-hour window, 6 to 8 days the weekly one (bounds included); anything
// else, no length or a length that is not finite is generic.
StatusPanelQuotaWindowKind fromWindowDuration(std::optional<double> seconds);
} // namespace StatusPanelQuotaWindowKinds
