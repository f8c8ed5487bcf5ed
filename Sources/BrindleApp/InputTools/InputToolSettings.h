#pragma once

#include "BrindleCore/Settings/Setting.h"

// The input tools' two stored switches that the tools' feature owns, as typed settings, under the
// keys and in the forms they have always been kept. Main thread.
class InputToolSettings final {
public:
    // `store` must outlive the settings.
    explicit InputToolSettings(SettingsStore &store);

    Setting<bool> scrollReversal;
    Setting<bool> keyMapping;
};
