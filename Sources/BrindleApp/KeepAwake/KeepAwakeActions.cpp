#include "BrindleApp/KeepAwake/KeepAwakeActions.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

KeepAwakeActions::KeepAwakeActions(KeepAwakeController &keepAwake, DisplaySleepController &displaySleep,
                                   AppLanguage language, Hooks hooks, QObject *parent)
    : QObject(parent), keepAwake_(keepAwake), displaySleep_(displaySleep), language_(language),
      hooks_(std::move(hooks)) {}

QString KeepAwakeActions::failureTitle(AppLanguage language) {
    return language == AppLanguage::english ? QStringLiteral("Could Not Enable Task Sleep Protection")
                                            : QStringLiteral("合盖防睡眠未能生效");
}

std::unique_ptr<QMessageBox> KeepAwakeActions::makeConfirmation(AppLanguage language) {
    const bool english = language == AppLanguage::english;
    auto box = std::make_unique<QMessageBox>();
    box->setObjectName(QStringLiteral("keepAwakeConfirmation"));
    box->setIcon(QMessageBox::NoIcon);
    box->setText(english ? QStringLiteral("Keep the computer awake manually?")
                         : QStringLiteral("启用手动合盖不睡眠？"));
    box->setInformativeText(
        english
            ? QStringLiteral("When enabled, sleep remains blocked until you turn it off or quit the app. This takes "
                             "control of the system-wide sleep override, including any existing override, and "
                             "asks for an administrator's password on first use. Keep the computer ventilated "
                             "when running with the lid closed.")
            : QStringLiteral("开启后会一直阻止合盖睡眠，直到手动关闭或退出应用。此功能会接管系统的全局禁止睡眠设置（"
                             "包括已有设置），首次启用需要输入管理员密码。合盖运行时请保持通风。"));
    QPushButton *enable =
        box->addButton(english ? QStringLiteral("Enabled") : QStringLiteral("启用"), QMessageBox::AcceptRole);
    QPushButton *cancel =
        box->addButton(english ? QStringLiteral("Cancel") : QStringLiteral("取消"), QMessageBox::RejectRole);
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
