#pragma once

#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// The titles and bodies of the notifications Brindle posts. Claude's reset is told in Chinese only.
namespace NotificationTexts {
QString codexQuotaReset(AppLanguage language);
QString codexQuotaResetBody(AppLanguage language);
QString claudeQuotaReset();
QString claudeQuotaResetBody();
QString codexTaskEnded(bool succeeded, AppLanguage language);
} // namespace NotificationTexts
