/*
 * Wraps the keep-awake and display-sleep controllers in the two user commands. Turning keep-awake
 * on first goes through the ask hook with the confirmation alert; turning it off does not ask.
 * isAsking_ and isChangingTaskSleep_ make a toggle return at once while a question or a change is
 * still open. Every completion holds a QPointer, so it does nothing once this object is gone.
 */
#include "BrindleApp/KeepAwake/KeepAwakeActions.h"

#include "BrindleApp/KeepAwake/KeepAwakeTexts.h"

#include <QPointer>

KeepAwakeActions::KeepAwakeActions(KeepAwakeController &keepAwake, DisplaySleepController &displaySleep,
                                   AppLanguage language, Hooks hooks, QObject *parent)
    : QObject(parent), keepAwake_(keepAwake), displaySleep_(displaySleep), language_(language),
      hooks_(std::move(hooks)) {}

QString KeepAwakeActions::failureTitle(AppLanguage language) { return KeepAwakeTexts::failureTitle(language); }

QString KeepAwakeActions::displaySleepFailureTitle() { return KeepAwakeTexts::displaySleepFailureTitle(); }

Alert KeepAwakeActions::confirmation(AppLanguage language) {
    Alert alert;
    alert.objectName = QStringLiteral("keepAwakeConfirmation");
    alert.icon = Alert::Icon::none;
    alert.message = KeepAwakeTexts::confirmationTitle(language);
    alert.informativeText = KeepAwakeTexts::confirmationDetail(language);
    alert.buttons = {{KeepAwakeTexts::enable(language), Alert::Role::accept, QStringLiteral("enable")},
                     {KeepAwakeTexts::cancel(language), Alert::Role::reject, QStringLiteral("cancel")}};
    alert.buttonHelp = true;
    // Index 0 is the enable button.
    alert.defaultButton = 0;
    return alert;
}

void KeepAwakeActions::toggleTaskSleep() {
    // While the question is up, another toggle would ask a second time.
    if (isChangingTaskSleep_ || isAsking_) return;
    if (hooks_.closeMenus) hooks_.closeMenus();
    if (keepAwake_.isEnabledSetting()) return change(false);
    // Without an ask hook this method cannot turn keep-awake on, only off.
    if (!hooks_.ask) return;
    isAsking_ = true;
    QPointer<KeepAwakeActions> self(this);
    hooks_.ask(confirmation(language_), [self](bool enable) {
        if (!self) return;
        self->isAsking_ = false;
        if (enable) self->change(true);
    });
}

void KeepAwakeActions::change(bool target) {
    isChangingTaskSleep_ = true;
    QPointer<KeepAwakeActions> self(this);
    keepAwake_.setEnabled(target, [self](std::optional<KeepAwakeFailure> failure) {
        if (!self) return;
        // A failure shows the controller's own text; only a success refreshes the tasks.
        if (failure) {
            if (self->hooks_.showAlert) self->hooks_.showAlert(failureTitle(self->language_), failure->text());
        } else if (self->hooks_.refreshTasks) {
            self->hooks_.refreshTasks();
        }
        // Cleared before syncMenuState, so the menu it rebuilds no longer sees a change under way.
        self->isChangingTaskSleep_ = false;
        if (self->hooks_.syncMenuState) self->hooks_.syncMenuState();
    });
}

void KeepAwakeActions::startDisplaySleep() {
    if (hooks_.collapseSurfaces) hooks_.collapseSurfaces();
    QPointer<KeepAwakeActions> self(this);
    displaySleep_.start([self](std::optional<DisplaySleepController::Failure> failure) {
        // A success, or a start already under way, shows nothing.
        if (!self || !failure) return;
        if (self->hooks_.showAlert)
            self->hooks_.showAlert(displaySleepFailureTitle(), DisplaySleepController::text(*failure));
    });
}
