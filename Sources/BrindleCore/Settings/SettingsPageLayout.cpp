/*
 * Turns one SettingsState into the groups of rows that each page draws, and sends a row's control
 * events back to SettingsActions by tag. The row helpers fill the common fields, and each page
 * builder picks its rows from the state. Switch tags and segment tags reuse the same numbers (1 to
 * 3 appear in both), so a tag means something only together with the row's control kind.
 * segmentLabels and selectedSegment must list the same tags, or a known control clamps against no
 * labels.
 */
#include "BrindleCore/Settings/SettingsPageLayout.h"

#include "BrindleCore/Settings/SettingsTexts.h"

#include <algorithm>

namespace SettingsPageLayout {

namespace {

// Leaves the control as none and the tag as 0. Every other helper starts from this row and sets
// only its own fields.
SettingsRow plainRow(QString title, QString detail, QString symbol) {
    SettingsRow row;
    row.title = std::move(title);
    row.detail = std::move(detail);
    row.symbol = std::move(symbol);
    return row;
}

SettingsRow toggleRow(QString title, QString detail, QString symbol, int tag, bool on) {
    SettingsRow row = plainRow(std::move(title), std::move(detail), std::move(symbol));
    row.control = SettingsControl::toggle;
    row.tag = tag;
    row.on = on;
    return row;
}

// Works out the choice now through selectedSegment, so the row already holds a clamped index. For
// example, with two labels a displayModeIndex of 5 is stored as 1.
SettingsRow segmentRow(QString title, QString detail, QString symbol, int tag, const SettingsState &state) {
    SettingsRow row = plainRow(std::move(title), std::move(detail), std::move(symbol));
    row.control = SettingsControl::segments;
    row.tag = tag;
    row.selectedSegment = selectedSegment(tag, state);
    return row;
}

// `buttonTitle` is the text on the button, while `title` labels the row.
SettingsRow buttonRow(QString title, QString detail, QString symbol, QString buttonTitle, SettingsButton button) {
    SettingsRow row = plainRow(std::move(title), std::move(detail), std::move(symbol));
    row.control = SettingsControl::button;
    row.buttonTitle = std::move(buttonTitle);
    row.button = button;
    return row;
}

QList<SettingsGroup> generalGroups(const SettingsState &state) {
    QList<SettingsRow> rows;
    rows << toggleRow(SettingsTexts::launchAtLogin(), state.launchAtLoginDetail, QStringLiteral("arrow.clockwise"),
                      launchAtLoginSwitch, state.launchAtLogin);
    rows << segmentRow(SettingsTexts::displayMode(), SettingsTexts::displayModeDetail(), QStringLiteral("display"),
                       displayModeSegments, state);
    // Tests the raw index, not the clamped one. Only 0 shows the screen picker and the island
    // content rows; any other value, out-of-range ones included, hides them.
    if (state.displayModeIndex == 0) {
        SettingsRow picker =
            plainRow(SettingsTexts::islandDisplay(), state.islandDisplayDetail, QStringLiteral("display"));
        picker.control = SettingsControl::displayPicker;
        rows << picker;
        rows << segmentRow(SettingsTexts::islandContent(), SettingsTexts::islandContentDetail(),
                           QStringLiteral("circle.lefthalf.filled"), islandDualSegments, state);
        // The sides row appears only when both providers are shown, that is, exactly when
        // islandDualIndex is 1.
        if (state.islandDualIndex == 1)
            rows << segmentRow(SettingsTexts::islandSides(), SettingsTexts::islandSidesDetail(),
                               QStringLiteral("arrow.left.arrow.right"), islandDualLeftSegments, state);
    }
    rows << buttonRow(SettingsTexts::nodeScores(), SettingsTexts::nodeScoresDetail(), QStringLiteral("network"),
                      SettingsTexts::open(), SettingsButton::openNodeScores);
    // The whole general page is a single group under the startup heading.
    return {{SettingsTexts::startupGroup(), rows}};
}

// The keep-running button's title follows manualSleepEnabled, and the same button both turns
// manual sleep on and off.
QList<SettingsGroup> sleepGroups(const SettingsState &state) {
    return {
        {SettingsTexts::manualSleepGroup(),
         {buttonRow(SettingsTexts::keepRunning(), state.manualSleepDetail, QStringLiteral("moon"),
                    SettingsTexts::keepRunningButton(state.manualSleepEnabled), SettingsButton::toggleManualSleep)}},
        {SettingsTexts::displaySleepGroup(),
         {buttonRow(SettingsTexts::displayOff(), SettingsTexts::displayOffDetail(), QStringLiteral("display"),
                    SettingsTexts::displayOffButton(), SettingsButton::openDisplaySleep)}},
    };
}

QList<SettingsGroup> quotaGroups(const SettingsState &state) {
    // Only an index of exactly 0 counts as Codex. Claude (1), or any other value, hides both the
    // forecast row and the calendar group.
    const bool codex = state.quotaProviderIndex == 0;
    QList<SettingsRow> rows;
    rows << segmentRow(SettingsTexts::quotaSource(), SettingsTexts::quotaSourceDetail(), QStringLiteral("chart.pie"),
                       quotaProviderSegments, state);
    // The live quota status goes into the row's detail, beside the refresh button.
    rows << buttonRow(SettingsTexts::quotaState(), state.quotaStatus, QStringLiteral("arrow.clockwise"),
                      SettingsTexts::refresh(), SettingsButton::refreshQuota);
    rows << toggleRow(SettingsTexts::resetCountdown(), SettingsTexts::resetCountdownDetail(),
                      QStringLiteral("calendar"), resetCountdownSwitch, state.showsResetCountdown);
    if (codex)
        rows << toggleRow(SettingsTexts::resetForecast(), SettingsTexts::resetForecastDetail(), QStringLiteral("bell"),
                          resetForecastSwitch, state.showsResetForecast);
    QList<SettingsGroup> groups{{SettingsTexts::quotaGroup(), rows}};
    if (codex)
        groups << SettingsGroup{
            SettingsTexts::resetCalendarGroup(),
            {buttonRow(SettingsTexts::resetCalendar(), SettingsTexts::resetCalendarDetail(), QStringLiteral("calendar"),
                       SettingsTexts::openCalendar(), SettingsButton::openResetCalendar)}};
    return groups;
}

QList<SettingsGroup> appearanceGroups(const SettingsState &state) {
    return {{SettingsTexts::appearanceGroup(),
             {segmentRow(SettingsTexts::batteryStyle(), SettingsTexts::batteryStyleDetail(),
                         QStringLiteral("paintbrush"), batteryStyleSegments, state),
              segmentRow(SettingsTexts::identityStyle(), SettingsTexts::identityStyleDetail(),
                         QStringLiteral("person.crop.circle"), identityStyleSegments, state)}}};
}

// Without `hasOnboarding` the page holds only the about group, so there is no guide button for an
// action that cannot run.
QList<SettingsGroup> aboutGroups(const SettingsState &state, bool hasOnboarding) {
    QList<SettingsGroup> groups{
        {SettingsTexts::aboutGroup(),
         {plainRow(SettingsTexts::appName(), SettingsTexts::aboutDetail(state.version),
                   QStringLiteral("hand.raised.fill")),
          buttonRow(SettingsTexts::checkUpdates(), SettingsTexts::checkUpdatesDetail(),
                    QStringLiteral("arrow.clockwise"), SettingsTexts::checkUpdates(), SettingsButton::checkUpdates)}}};
    if (hasOnboarding)
        groups << SettingsGroup{
            SettingsTexts::helpGroup(),
            {buttonRow(SettingsTexts::guide(), SettingsTexts::guideDetail(), QStringLiteral("info.circle"),
                       SettingsTexts::showGuide(), SettingsButton::showOnboarding)}};
    return groups;
}

} // namespace

// Only these five pages are built here. The other three give an empty list.
QList<SettingsGroup> groups(SettingsPage page, const SettingsState &state, bool hasOnboarding) {
    switch (page) {
    case SettingsPage::general:
        return generalGroups(state);
    case SettingsPage::sleep:
        return sleepGroups(state);
    case SettingsPage::quota:
        return quotaGroups(state);
    case SettingsPage::appearance:
        return appearanceGroups(state);
    case SettingsPage::about:
        return aboutGroups(state, hasOnboarding);
    case SettingsPage::scrollReversal:
    case SettingsPage::rightClickGesture:
    case SettingsPage::globalShortcut:
        return {};
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// Labels are listed in segment order. Their count is the upper bound selectedSegment clamps to.
QStringList segmentLabels(int tag) {
    switch (tag) {
    case displayModeSegments:
        return SettingsTexts::displayModeChoices();
    case quotaProviderSegments:
        return SettingsTexts::quotaSourceChoices();
    case batteryStyleSegments:
        return SettingsTexts::batteryStyleChoices();
    case identityStyleSegments:
        return SettingsTexts::identityStyleChoices();
    case islandDualSegments:
        return SettingsTexts::islandContentChoices();
    case islandDualLeftSegments:
        return SettingsTexts::islandSideChoices();
    default:
        return {};
    }
}

// An unknown tag returns 0 before any labels are looked up.
int selectedSegment(int tag, const SettingsState &state) {
    int index = 0;
    switch (tag) {
    case displayModeSegments:
        index = state.displayModeIndex;
        break;
    case quotaProviderSegments:
        index = state.quotaProviderIndex;
        break;
    case batteryStyleSegments:
        index = state.batteryStyleIndex;
        break;
    case identityStyleSegments:
        index = state.identityStyleIndex;
        break;
    case islandDualSegments:
        index = state.islandDualIndex;
        break;
    case islandDualLeftSegments:
        index = state.islandDualLeftIndex;
        break;
    default:
        return 0;
    }
    // Clamps into 0 to count - 1. For example, with four labels -1 gives 0 and 4 gives 3.
    return std::clamp(index, 0, int(segmentLabels(tag).size()) - 1);
}

// Tags here are in the switch space: 1 is launch at login, while segment tag 1 is the display
// mode.
void switchChanged(const SettingsActions &actions, int tag, bool on) {
    switch (tag) {
    case launchAtLoginSwitch:
        actions.setLaunchAtLogin(on);
        break;
    case resetCountdownSwitch:
        actions.setResetCountdown(on);
        break;
    case resetForecastSwitch:
        actions.setResetForecast(on);
        break;
    default:
        break;
    }
}

// Passes the index through unchanged, with no clamping. The action itself decides what an
// out-of-range index does.
void segmentChosen(const SettingsActions &actions, int tag, int index) {
    switch (tag) {
    case displayModeSegments:
        actions.setDisplayMode(index);
        break;
    case quotaProviderSegments:
        actions.setQuotaProvider(index);
        break;
    case batteryStyleSegments:
        actions.setBatteryStyle(index);
        break;
    case identityStyleSegments:
        actions.setIdentityStyle(index);
        break;
    case islandDualSegments:
        actions.setIslandDual(index);
        break;
    case islandDualLeftSegments:
        actions.setIslandDualLeft(index);
        break;
    default:
        break;
    }
}

} // namespace SettingsPageLayout
