#pragma once

#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Settings/Setting.h"
#include "BrindleUI/Display/BatteryStyle.h"
#include "BrindleUI/Display/PanelDisplayMode.h"
#include "BrindleUI/Display/StatusIdentityMode.h"

#include <QString>
#include <optional>

// The settings of the status item, the panel and the island, as typed settings over the user's
// store: the one way the shell, the model, the island and the settings pages read and write them.
// Reads go to the store every time; an absent, mistyped or unrecognised value reads as the
// setting's fall-back. Main thread.
class DisplaySettings final {
public:
    static inline const QString panelDisplayModeKey = QStringLiteral("panelDisplayMode");
    static inline const QString batteryStyleKey = QStringLiteral("batteryStyle");
    static inline const QString statusIdentityModeKey = QStringLiteral("statusIdentityMode");
    // Legacy: read once by the identity-mode migration, never written.
    static inline const QString showsCodexLabelKey = QStringLiteral("showsCodexLabel");
    static inline const QString showsResetForecastKey = QStringLiteral("showsResetForecast");
    static inline const QString showsResetCountdownInStatusBarKey = QStringLiteral("showsResetCountdownInStatusBar");
    static inline const QString islandDisplayIDKey = QStringLiteral("islandDisplayID");
    static inline const QString islandDisplayNameKey = QStringLiteral("islandDisplayName");
    static inline const QString selectedQuotaProviderKey = QStringLiteral("selectedQuotaProvider");
    static inline const QString islandDualProvidersKey = QStringLiteral("islandDualProviders");
    static inline const QString islandDualLeftProviderKey = QStringLiteral("islandDualLeftProvider");

    // `store` must outlive the settings.
    explicit DisplaySettings(SettingsStore &store);

    // A screen's UUID in canonical upper-case form; none for a text that is no UUID.
    static std::optional<QString> canonicalDisplayID(const QString &text);
    // A store without an identity mode takes it from the old label switch (shown unless it was a
    // boolean false) and keeps it; a store with one is left alone.
    void migrateIdentityMode();

    Setting<PanelDisplayMode> panelDisplayMode;
    Setting<BatteryStyle> batteryStyle;
    // Absent, it reads as text; the shell migrates it before anything shows it.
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
