#pragma once

#include "BrindleCore/KeepAwake/ManualSleepState.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// What keep-awake and turning the display off say: the confirmation before sleep is blocked, the
// state's description and the failures. The display's failures are Chinese in both languages.
namespace KeepAwakeTexts {
QString confirmationTitle(AppLanguage language);
QString confirmationDetail(AppLanguage language);
QString enable(AppLanguage language);
QString cancel(AppLanguage language);
QString failureTitle(AppLanguage language);
QString status(ManualSleepState state, AppLanguage language);

QString displaySleepFailureTitle();
QString displaySleepNotProtected(); // the temporary inhibitor could not be taken
QString displayNotTurnedOff();
} // namespace KeepAwakeTexts
