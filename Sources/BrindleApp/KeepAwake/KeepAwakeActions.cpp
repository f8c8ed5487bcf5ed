#include "BrindleApp/KeepAwake/KeepAwakeActions.h"

#include "BrindleApp/KeepAwake/KeepAwakeTexts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

KeepAwakeActions::KeepAwakeActions(KeepAwakeController &keepAwake, DisplaySleepController &displaySleep,
                                   AppLanguage language, Hooks hooks, QObject *parent)
    : QObject(parent), keepAwake_(keepAwake), displaySleep_(displaySleep), language_(language),
      hooks_(std::move(hooks)) {}

QString KeepAwakeActions::failureTitle(AppLanguage language) { return KeepAwakeTexts::failureTitle(language); }

QString KeepAwakeActions::displaySleepFailureTitle() { return KeepAwakeTexts::displaySleepFailureTitle(); }

std::unique_ptr<QMessageBox> KeepAwakeActions::makeConfirmation(AppLanguage language) {
    auto box = std::make_unique<QMessageBox>();
    box->setObjectName(QStringLiteral("keepAwakeConfirmation"));
    box->setIcon(QMessageBox::NoIcon);
    box->setText(KeepAwakeTexts::confirmationTitle(language));
    box->setInformativeText(KeepAwakeTexts::confirmationDetail(language));
    QPushButton *enable = box->addButton(KeepAwakeTexts::enable(language), QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(KeepAwakeTexts::cancel(language), QMessageBox::RejectRole);
    enable->setObjectName(QStringLiteral("enable"));
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton *button : {enable, cancel})
        button->setToolTip(button->text());
    box->setDefaultButton(enable);
    box->setEscapeButton(cancel);
    return box;
}

void KeepAwakeActions::toggleTaskSleep() {
    if (isChangingTaskSleep_) return;
    if (hooks_.closeMenus) hooks_.closeMenus();
    const bool target = !keepAwake_.isEnabledSetting();
    if (target) {
        const auto confirmation = makeConfirmation(language_);
        if (!hooks_.ask || !hooks_.ask(*confirmation)) return;
    }
    isChangingTaskSleep_ = true;
    QPointer<KeepAwakeActions> self(this);
    keepAwake_.setEnabled(target, [self](std::optional<KeepAwakeFailure> failure) {
        if (!self) return;
        if (failure) {
            if (self->hooks_.showAlert) self->hooks_.showAlert(failureTitle(self->language_), failure->text());
        } else if (self->hooks_.refreshTasks) {
            self->hooks_.refreshTasks();
        }
        self->isChangingTaskSleep_ = false;
        if (self->hooks_.syncMenuState) self->hooks_.syncMenuState();
    });
}

void KeepAwakeActions::startDisplaySleep() {
    if (hooks_.collapseSurfaces) hooks_.collapseSurfaces();
    QPointer<KeepAwakeActions> self(this);
    displaySleep_.start([self](std::optional<DisplaySleepController::Failure> failure) {
        if (!self || !failure) return;
        if (self->hooks_.showAlert)
            self->hooks_.showAlert(displaySleepFailureTitle(), DisplaySleepController::text(*failure));
    });
}
