#pragma once

#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Settings/Setting.h"
#include "BrindleUI/Display/BatteryStyle.h"
#include "BrindleUI/Display/PanelDisplayMode.h"
#include "BrindleUI/Display/StatusIdentityMode.h"

#include <QString>
#include <optional>

// The settings of the status item, the panel and the island that their settings pages show, as
// typed settings over the user's store. They read and write exactly what `DisplayPreferences` and
// `StatusPanelModel` keep, under the same keys and in the same forms. Main thread.
class DisplaySettings final {
public:
    // `store` must outlive the settings.
    explicit DisplaySettings(SettingsStore &store);

    Setting<PanelDisplayMode> panelDisplayMode;
    Setting<BatteryStyle> batteryStyle;
    // Absent, it reads as text; the identity-mode migration has stored it before any page shows.
    Setting<StatusIdentityMode> identityMode;
    Setting<bool> showsResetCountdown;
    Setting<bool> showsResetForecast;
    // A screen's UUID in canonical form; none (automatic) is kept by leaving the key out.
    Setting<std::optional<QString>> islandDisplayID;
    // The chosen screen's name, kept to list it while it is away; trimmed of blanks and line ends,
    // and nothing left is kept by leaving the key out.
    Setting<std::optional<QString>> islandDisplayName;
    Setting<QuotaProvider> quotaProvider;
    Setting<bool> islandDual;
    Setting<QuotaProvider> islandDualLeft;
};
