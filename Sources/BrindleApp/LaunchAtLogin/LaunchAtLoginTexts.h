#pragma once

#include "BrindleApp/LaunchAtLogin/AutostartFailure.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// The notice shown when the autostart entry could not be written or removed.
namespace LaunchAtLoginTexts {
QString failureTitle(bool enabling, AppLanguage language);
// Why it failed, then where to look: the autostart folder as it really is.
QString failureDetail(const AutostartFailure &failure, const QString &folder, AppLanguage language);
// One sentence: why it failed. The English one is also what the log records.
QString failureReason(const AutostartFailure &failure, AppLanguage language);
} // namespace LaunchAtLoginTexts
