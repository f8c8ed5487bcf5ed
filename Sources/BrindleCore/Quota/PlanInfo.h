#pragma once

#include <QString>
#include <optional>

// Turns a Codex plan type into a display name and a badge. Both Pro plans share the name "Pro".
namespace PlanInfo {
std::optional<QString> normalizedName(const std::optional<QString> &planType);
std::optional<QString> normalizedBadgeName(const std::optional<QString> &planType);
} // namespace PlanInfo
