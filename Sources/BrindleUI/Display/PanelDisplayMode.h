#pragma once

#include <QString>
#include <array>
#include <optional>

// Where the quota panel shows: under the tray item, or as the island at the top of a screen.
// Stored by its raw value. Its menu texts come from AppText.
enum class PanelDisplayMode { menuBar, island };

namespace PanelDisplayModes {
inline constexpr std::array<PanelDisplayMode, 2> allCases = {PanelDisplayMode::menuBar, PanelDisplayMode::island};
QString toRawValue(PanelDisplayMode mode);
// Case-sensitive: only "menuBar" and "island".
std::optional<PanelDisplayMode> fromRawValue(const QString &rawValue);
} // namespace PanelDisplayModes
