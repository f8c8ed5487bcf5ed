#pragma once

#include "BrindleCore/Settings/Setting.h"

#include <QByteArray>

// The input tools' stored switches and lists as typed settings, under the keys and in the forms
// the tools and their editors have always kept. The rule lists and exclusions are the editors'
// documents, kept whole as data. Main thread.
class InputToolSettings final {
public:
    // `store` must outlive the settings.
    explicit InputToolSettings(SettingsStore &store);

    Setting<bool> scrollReversal;
    Setting<bool> keyMapping;
    // Absent, gestures' first load decides and stores it.
    Setting<bool> gestures;
    Setting<QByteArray> gestureExclusions;
    Setting<QByteArray> gestureRules;
    Setting<QByteArray> keyMappingRules;
};
