#pragma once

#include "BrindleCore/KeepAwake/ManualSleepState.h"
#include "BrindleCore/Panel/StatusPanelQuotaWindowKind.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>
#include <QTimeZone>

// The drop-down panel's own fixed texts, in the interface language. Plain text.
namespace StatusPanelTexts {
QString quotaTitle(AppLanguage language);
// The status before the first reading; Chinese in both languages.
QString readingQuota();
QString pickerLabel();
QString waitingForData(AppLanguage language);
QString resetTimeNotReceived(AppLanguage language);
QString windowLabel(StatusPanelQuotaWindowKind kind, AppLanguage language);
QString viewResetTime(AppLanguage language);
QString resetTimeTitle(AppLanguage language);
// "Beijing time" in the zone "Asia/Shanghai", "Local time" in any other.
QString zoneName(const QTimeZone &timeZone, AppLanguage language);

// The toolbar.
QString settings(AppLanguage language);
QString quickTools(AppLanguage language);
QString nodeScores();
QString nodeScoresHelp(AppLanguage language);
QString displayOff(AppLanguage language);
QString displayOffHelp(AppLanguage language);
QString manualSleepStatus(ManualSleepState state, AppLanguage language);
QString manualSleepHelp(ManualSleepState state, AppLanguage language);
} // namespace StatusPanelTexts
