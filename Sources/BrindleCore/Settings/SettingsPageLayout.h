#pragma once

#include "BrindleCore/Settings/SettingsActions.h"
#include "BrindleCore/Settings/SettingsPage.h"
#include "BrindleCore/Settings/SettingsState.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the settings pages built from one state hold: groups of rows, each row with its one
// control. The window draws these; keeping them here lets the rules be checked without widgets.

enum class SettingsControl {
    none,          // the row shows no control
    toggle,        // a switch, `tag` in the switch space
    segments,      // a segmented control, `tag` in the segment space
    displayPicker, // the island's screen picker
    button,        // an action button
};

// What an action button does.
enum class SettingsButton {
    openNodeScores,
    toggleManualSleep,
    openDisplaySleep,
    refreshQuota,
    openResetCalendar,
    checkUpdates,
    showOnboarding,
};

struct SettingsRow {
    QString title;
    QString detail;
    QString symbol;
    SettingsControl control = SettingsControl::none;
    int tag = 0;
    bool on = false;         // a switch's state
    int selectedSegment = 0; // a segmented control's choice, already limited to its segments
    QString buttonTitle;
    SettingsButton button = SettingsButton::openNodeScores;

    bool operator==(const SettingsRow &) const = default;
};

struct SettingsGroup {
    QString heading;
    QList<SettingsRow> rows;

    bool operator==(const SettingsGroup &) const = default;
};

namespace SettingsPageLayout {

// Switch tags.
inline constexpr int launchAtLoginSwitch = 1;
inline constexpr int resetCountdownSwitch = 2;
inline constexpr int resetForecastSwitch = 3;
// Segmented-control tags.
inline constexpr int displayModeSegments = 1;
inline constexpr int quotaProviderSegments = 2;
inline constexpr int batteryStyleSegments = 3;
inline constexpr int identityStyleSegments = 4;
inline constexpr int islandDualSegments = 5;
inline constexpr int islandDualLeftSegments = 6;

// A settings page's groups from one state; only for general, sleep, quota, appearance and about
// (the others are not built from the state and give none). `hasOnboarding`: whether the guide
// can be shown.
QList<SettingsGroup> groups(SettingsPage page, const SettingsState &state, bool hasOnboarding);

// A segmented control's labels in segment order; empty for an unknown tag.
QStringList segmentLabels(int tag);
// The segment the state chooses: its index limited to the segments, so a negative one gives the
// first and one past the end the last.
int selectedSegment(int tag, const SettingsState &state);

// The switch with `tag` was set to `on`: calls its action; an unknown tag calls nothing.
void switchChanged(const SettingsActions &actions, int tag, bool on);
// The segment `index` of the control with `tag` was chosen: the same.
void segmentChosen(const SettingsActions &actions, int tag, int index);

} // namespace SettingsPageLayout
