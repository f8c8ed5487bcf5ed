#include "BrindleApp/LaunchAtLogin/LaunchAtLoginController.h"

#include "BrindleApp/LaunchAtLogin/LaunchAtLoginTexts.h"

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
        if (collaborators_.showAlert)
            collaborators_.showAlert(LaunchAtLoginTexts::failureTitle(enabled, text.language),
                                     LaunchAtLoginTexts::failureDetail(text.language));
    }
    Q_EMIT changed();
}
