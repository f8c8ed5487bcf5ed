#pragma once

#include "BrindleCore/Text/AppLanguage.h"

#include <QString>
#include <array>
#include <optional>

// How the status item draws the quota; stored by its raw value.
enum class BatteryStyle { native, embedded, segmented, digits };

namespace BatteryStyles {
inline constexpr std::array<BatteryStyle, 4> allCases = {BatteryStyle::native, BatteryStyle::embedded,
                                                         BatteryStyle::segmented, BatteryStyle::digits};
inline constexpr BatteryStyle defaultStyle = BatteryStyle::native;
QString toRawValue(BatteryStyle style);
// Case-sensitive: only the four raw values.
std::optional<BatteryStyle> fromRawValue(const QString &rawValue);
// The Chinese title, which the menus show whatever the language unless they pass one.
QString menuTitle(BatteryStyle style);
QString menuTitle(BatteryStyle style, AppLanguage language);
} // namespace BatteryStyles
