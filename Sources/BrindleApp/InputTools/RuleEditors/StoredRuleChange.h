#pragma once

#include "BrindleApp/Settings/SettingsFileAlerts.h"

#include <QWidget>

// After a rule model stored a change: true when the settings file took it. When it did not, the
// user has been told and the model reads back what is stored, so the table never shows a rule
// that would be gone after a restart; `reloading` is set meanwhile, so the caller can ignore the
// store notice the reload itself sends.
template <typename RuleModel>
bool storedRuleChangeReachedTheFile(RuleModel &model, bool &reloading, SettingsStore &store, const AppText &text,
                                    QWidget *view) {
    if (!SettingsFileAlerts::checkAfterChange(store, text, view)) return true;
    reloading = true;
    model.reload();
    reloading = false;
    return false;
}
