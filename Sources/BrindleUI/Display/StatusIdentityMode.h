#pragma once

#include "BrindleCore/Text/AppLanguage.h"

#include <QString>
#include <array>
#include <optional>

// How the status item tells which provider it shows; stored by its raw value.
enum class StatusIdentityMode { text, logo, hidden };

namespace StatusIdentityModes {
inline constexpr std::array<StatusIdentityMode, 3> allCases = {StatusIdentityMode::text, StatusIdentityMode::logo,
                                                               StatusIdentityMode::hidden};
QString toRawValue(StatusIdentityMode mode);
// Case-sensitive: only the three raw values.
std::optional<StatusIdentityMode> fromRawValue(const QString &rawValue);
// The Chinese title, which the menus show whatever the language unless they pass one.
QString menuTitle(StatusIdentityMode mode);
QString menuTitle(StatusIdentityMode mode, AppLanguage language);
} // namespace StatusIdentityModes
