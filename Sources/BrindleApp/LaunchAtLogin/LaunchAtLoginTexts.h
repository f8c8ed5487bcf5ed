#pragma once

#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// The notice shown when the autostart entry could not be written or removed.
namespace LaunchAtLoginTexts {
QString failureTitle(bool enabling, AppLanguage language);
QString failureDetail(AppLanguage language); // where the entry is
} // namespace LaunchAtLoginTexts
