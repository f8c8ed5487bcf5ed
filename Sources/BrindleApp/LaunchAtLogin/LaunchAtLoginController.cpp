#include "BrindleApp/LaunchAtLogin/LaunchAtLoginController.h"

#include "BrindleApp/LaunchAtLogin/LaunchAtLoginTexts.h"
#include "BrindleApp/Spine/AppLog.h"

LaunchAtLoginController::LaunchAtLoginController(Collaborators collaborators, QObject *parent)
    : QObject(parent), collaborators_(std::move(collaborators)) {}

LaunchAtLoginController::State LaunchAtLoginController::state() const {
    return collaborators_.entry.isEnabled() ? State::enabled : State::disabled;
}

void LaunchAtLoginController::setEnabled(bool enabled) {
    // The notice says where to look; what went wrong in detail goes to the log.
    QString error;
    const bool done = enabled ? collaborators_.entry.install(&error) : collaborators_.entry.uninstall(&error);
    if (!done) {
        qCWarning(appLog).noquote() << (enabled ? "Could not write" : "Could not remove") << "the autostart entry"
                                    << collaborators_.entry.filePath() << "-" << error;
        Q_EMIT alertWillShow();
        const AppText &text = collaborators_.text;
        if (collaborators_.showAlert)
            collaborators_.showAlert(LaunchAtLoginTexts::failureTitle(enabled, text.language),
                                     LaunchAtLoginTexts::failureDetail(text.language));
    }
    Q_EMIT changed();
}
