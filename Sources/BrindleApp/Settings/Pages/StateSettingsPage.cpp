/*
 * Builds the page from a snapshot of the settings state and wires each control back to the
 * actions. Every build stores that snapshot in `rendered_`, and `isOutOfDate` compares it with a
 * fresh call of the state function. Switch and segment changes go through `SettingsPageLayout`,
 * which maps a control's tag to an action. Screen choices and buttons are handled here. Each
 * handler that changes a setting ends with `changeMade`.
 */
#include "BrindleApp/Settings/Pages/StateSettingsPage.h"

#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"

#include <QComboBox>

StateSettingsPage::StateSettingsPage(SettingsPage page, SettingsStore &store, AppText text,
                                     std::function<SettingsState()> state, const SettingsActions &actions,
                                     QObject *parent)
    : BuiltSettingsPage(page, store, text, parent), state_(std::move(state)), actions_(actions) {}

QWidget *StateSettingsPage::buildDocument() {
    const SettingsState state = state_();
    // Kept before any widget exists, so the out-of-date check compares against exactly the state
    // this document was drawn from.
    rendered_ = state;
    SettingsPageWidgets::Handlers handlers;
    handlers.switchChanged = [this](int tag, bool on) {
        SettingsPageLayout::switchChanged(actions_, tag, on);
        changeMade();
    };
    handlers.segmentChosen = [this](int tag, int index) {
        SettingsPageLayout::segmentChosen(actions_, tag, index);
        changeMade();
    };
    handlers.displayChosen = [this](QComboBox *picker, int index) {
        const std::optional<std::optional<QString>> choice = SettingsPageWidgets::displayChoice(*picker, index);
        // An empty outer value means the picked item asks for nothing; otherwise the inner value,
        // which may itself be the automatic choice, goes to the actions unchanged.
        if (!choice) return;
        actions_.setIslandDisplay(*choice);
        changeMade();
    };
    handlers.buttonPressed = [this](SettingsButton button) { pressButton(button); };
    // The layout is told only whether a `showOnboarding` action was given, not what it does.
    return SettingsPageWidgets::buildPage(
        SettingsPageLayout::groups(settingsPage(), state, bool(actions_.showOnboarding)), state, handlers);
}

void StateSettingsPage::pressButton(SettingsButton button) {
    switch (button) {
    case SettingsButton::toggleManualSleep:
        // From a fresh state: the page may be older than the last change.
        actions_.setManualSleep(!state_().manualSleepEnabled);
        changeMade();
        return;
    // These buttons open something or ask for work and change no stored setting here, so they skip
    // `changeMade`.
    case SettingsButton::openNodeScores:
        actions_.openNodeScores();
        return;
    case SettingsButton::openDisplaySleep:
        actions_.openDisplaySleep();
        return;
    case SettingsButton::refreshQuota:
        actions_.refreshQuota();
        return;
    case SettingsButton::openResetCalendar:
        actions_.openResetCalendar();
        return;
    case SettingsButton::checkUpdates:
        actions_.checkUpdates();
        return;
    case SettingsButton::showOnboarding:
        // The onboarding action may be empty, so it is tested before the call.
        if (actions_.showOnboarding) actions_.showOnboarding();
        return;
    }
}
