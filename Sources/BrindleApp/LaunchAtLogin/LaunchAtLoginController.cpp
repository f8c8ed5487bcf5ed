#include "BrindleApp/LaunchAtLogin/LaunchAtLoginController.h"

LaunchAtLoginController::LaunchAtLoginController(Collaborators collaborators, QObject *parent)
    : QObject(parent), collaborators_(std::move(collaborators)) {}

LaunchAtLoginController::State LaunchAtLoginController::state() const {
    return collaborators_.entry.isEnabled() ? State::enabled : State::disabled;
}

void LaunchAtLoginController::setEnabled(bool enabled) {
    // What went wrong in detail is no help here; the notice says where to look instead.
    const bool done = enabled ? collaborators_.entry.install() : collaborators_.entry.uninstall();
    if (!done) {
        Q_EMIT alertWillShow();
        const AppText &text = collaborators_.text;
        const QString title = enabled ? text.pick(u"无法开启开机自动启动", u"Could Not Enable Launch at Login")
                                      : text.pick(u"无法关闭开机自动启动", u"Could Not Disable Launch at Login");
        if (collaborators_.showAlert)
            collaborators_.showAlert(title, text.pick(u"请检查 ~/.config/autostart 中的自启动项后重试。",
                                                      u"Check the entry in ~/.config/autostart, then try again."));
    }
    Q_EMIT changed();
}
