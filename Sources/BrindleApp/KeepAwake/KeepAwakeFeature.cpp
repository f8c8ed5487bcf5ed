/*
 * Wires the keep-awake controller, the display sleep controller, their actions and the sleep
 * settings page together. The controller's changes go to the panel model and the page, and the
 * page's buttons go to the actions. The alert and close hooks it hands the actions turn into this
 * object's signals. Once stop has run, the toggle, display-sleep and running-task calls do
 * nothing.
 */
#include "BrindleApp/KeepAwake/KeepAwakeFeature.h"

#include "BrindleApp/RowActions/MessageBoxPrompts.h"

#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Views/Alerts.h"

namespace {
KeepAwakeActions::Hooks actionHooks(AppLanguage language, std::function<void()> closeSurfaces,
                                    std::function<void()> refreshTasks) {
    KeepAwakeActions::Hooks actions;
    // The first button (index 0) counts as yes; any other button index counts as no.
    actions.ask = [](const Alert &question, std::function<void(bool)> answered) {
        Alerts::open(question, [answered = std::move(answered)](AlertAnswer answer) { answered(answer.button == 0); });
    };
    // The application's plain notice, its one button in the interface's language.
    actions.showAlert = [language](const QString &message, const QString &informativeText) {
        MessageBoxPrompts(AppText{language}).showAlert(message, informativeText);
    };
    // closeMenus gets a copy because closeSurfaces is moved into collapseSurfaces on the next
    // line; swapping the two lines would leave closeMenus empty.
    actions.closeMenus = closeSurfaces;
    actions.collapseSurfaces = std::move(closeSurfaces);
    actions.refreshTasks = std::move(refreshTasks);
    return actions;
}
} // namespace

// Members are built in declaration order; actions_ and page_ take references into keepAwake_ and
// displaySleep_, which are declared before them.
KeepAwakeFeature::KeepAwakeFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), model_(collaborators.model),
      keepAwake_(std::move(collaborators.locations), collaborators.settings, collaborators.scheduler,
                 std::move(collaborators.runner), std::move(collaborators.privileged), collaborators.language),
      displaySleep_(collaborators.inhibitor, collaborators.display, &collaborators.scheduler,
                    [this] { Q_EMIT tasksRefreshWanted(); }),
      actions_(keepAwake_, displaySleep_, collaborators.language,
               actionHooks(
                   collaborators.language, [this] { Q_EMIT surfacesShouldClose(); },
                   [this] { Q_EMIT tasksRefreshWanted(); })),
      page_(keepAwake_.enabledSetting(), collaborators.settings, AppText{collaborators.language}) {
    connect(&keepAwake_, &KeepAwakeController::changed, this, &KeepAwakeFeature::showState);
    connect(&page_, &SleepSettingsPage::keepAwakeToggleRequested, this, &KeepAwakeFeature::toggleKeepAwake);
    connect(&page_, &SleepSettingsPage::displaySleepRequested, this, &KeepAwakeFeature::startDisplaySleep);
}

void KeepAwakeFeature::start() {
    // Clears any leftover lease first, so the first showState reads the reset state.
    keepAwake_.resetOnLaunch();
    showState();
}

void KeepAwakeFeature::stop() {
    if (stopped_) return;
    stopped_ = true;
    displaySleep_.releaseAssertion();
    keepAwake_.stop();
}

void KeepAwakeFeature::toggleKeepAwake() {
    if (!stopped_) actions_.toggleTaskSleep();
}

void KeepAwakeFeature::startDisplaySleep() {
    if (!stopped_) actions_.startDisplaySleep();
}

void KeepAwakeFeature::updateRunningTasks(bool running) {
    if (!stopped_) displaySleep_.updateRunningTasks(running);
}

void KeepAwakeFeature::showState() {
    model_.updateSleep(keepAwake_.state(), keepAwake_.statusDescription());
    page_.setStatus(keepAwake_.statusDescription());
}
