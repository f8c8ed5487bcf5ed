/*
 * Switches launch at login by writing or removing the autostart entry, and reads the state back
 * from the entry on disk each time. A failure is logged in English, then shown in the interface's
 * language after alertWillShow.
 */
#include "BrindleApp/LaunchAtLogin/LaunchAtLoginController.h"

#include "BrindleApp/LaunchAtLogin/LaunchAtLoginTexts.h"
#include "BrindleApp/Spine/AppLog.h"

LaunchAtLoginController::LaunchAtLoginController(Collaborators collaborators, QObject *parent)
    : QObject(parent), collaborators_(std::move(collaborators)) {}

LaunchAtLoginController::State LaunchAtLoginController::state() const {
    return collaborators_.entry.isEnabled() ? State::enabled : State::disabled;
}

void LaunchAtLoginController::setEnabled(bool enabled) {
    // The notice says why and where to look; the log keeps the reason too.
    AutostartFailure failure;
    const AutostartEntry &entry = collaborators_.entry;
    // install and uninstall fill failure only when they return false.
    const bool done = enabled ? entry.install(&failure) : entry.uninstall(&failure);
    if (!done) {
        qCWarning(appLog).noquote() << (enabled ? "Could not write" : "Could not remove") << "the autostart entry"
                                    << entry.filePath() << "-"
                                    << LaunchAtLoginTexts::failureReason(failure, AppLanguage::english);
        Q_EMIT alertWillShow();
        const AppText &text = collaborators_.text;
        // A missing showAlert only skips the notice; changed is still emitted on every path, so
        // whatever shows the state reads the disk again.
        if (collaborators_.showAlert)
            collaborators_.showAlert(LaunchAtLoginTexts::failureTitle(enabled, text.language),
                                     LaunchAtLoginTexts::failureDetail(failure, entry.folderPath(), text.language));
    }
    Q_EMIT changed();
}
