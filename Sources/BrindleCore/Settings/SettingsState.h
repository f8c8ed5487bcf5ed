#pragma once

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Settings/IslandDisplayOption.h"
#include "BrindleCore/Settings/SettingsTexts.h"

#include <QList>
#include <QString>
#include <optional>

// Everything the settings window's own pages show, taken from the live settings each time the
// window asks. The window compares it with the one it last drew and rebuilds a page only when
// some field differs.
struct SettingsState {
    bool launchAtLogin = false;
    QString launchAtLoginDetail = SettingsTexts::launchAtLoginUnknownDetail();
    int displayModeIndex = 0; // 0 the island, 1 the menu bar
    QList<IslandDisplayOption> islandDisplayOptions;
    std::optional<QString> islandDisplayID; // none: automatic
    QString islandDisplayDetail = SettingsTexts::islandDisplayDetail();
    int islandDualIndex = 0;     // 0 one provider, 1 both, one each side
    int islandDualLeftIndex = 0; // 0 Codex on the left, 1 Claude
    bool manualSleepEnabled = false;
    QString manualSleepDetail = SettingsTexts::keepRunningDetail();
    int quotaProviderIndex = 0; // 0 Codex, 1 Claude
    QString quotaStatus;
    int batteryStyleIndex = 0;  // native, embedded, segmented, digits
    int identityStyleIndex = 0; // text, logo, hidden
    bool showsResetCountdown = true;
    bool showsResetForecast = true;
    QString version;

    bool operator==(const SettingsState &) const = default;
};
