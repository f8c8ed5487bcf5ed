#include "BrindleApp/Settings/SettingsFileAlerts.h"

#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Views/Alerts.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <memory>

namespace SettingsFileAlerts {

namespace {

Alert alertOf(const QString &message, const QString &detail) {
    Alert alert;
    alert.icon = Alert::Icon::warning;
    alert.title = SettingsTexts::appName();
    alert.message = message;
    alert.informativeText = detail;
    alert.plainText = true;
    // The path can be copied from the alert.
    alert.selectableText = true;
    return alert;
}

// Whether a modal `sheet` keeps the keys from `window`: every other window when it blocks the
// whole application, else the windows it stands over.
bool isBlockedBy(const QWidget *window, const QWidget *sheet) {
    for (const QWidget *over = window; over; over = over->parentWidget() ? over->parentWidget()->window() : nullptr)
        if (over == sheet) return false;
    if (sheet->windowModality() == Qt::ApplicationModal) return true;
    for (const QWidget *under = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr; under;
         under = under->parentWidget() ? under->parentWidget()->window() : nullptr)
        if (under == window) return true;
    return false;
}

// The window the user made the change in. Just after a dialog closes (a file chooser, say) no
// window may be active yet, or the window manager may have handed the keys to a window that a
// sheet still blocks: the change then came from that sheet, the one window that takes input.
QWidget *windowOfTheChange() {
    QWidget *active = QApplication::activeWindow();
    // A pop-up would close under the alert.
    if (active && active->windowType() == Qt::Popup) return nullptr;
    QWidget *sheet = QApplication::activeModalWidget();
    if (sheet && (!active || isBlockedBy(active, sheet))) return sheet;
    return active;
}

} // namespace

QString writeFailureMessage(const AppText &text) { return SettingsTexts::writeFailureTitle(text); }

QString writeFailureDetail(const SettingsWriteFailure &failure, const AppText &text) {
    return SettingsTexts::writeFailureDetail(text, QDir::toNativeSeparators(failure.filePath), failure.reason);
}

void tellRefusedChanges(SettingsStore &store, const AppText &text) {
    auto open = std::make_shared<QPointer<QMessageBox>>();
    store.setRefusalListener([open, text](const SettingsWriteFailure &failure) {
        if (*open && (*open)->isVisible()) return;
        // Over the window the change was made in, which then has the keys back.
        *open = Alerts::open(alertOf(writeFailureMessage(text), writeFailureDetail(failure, text)), {},
                             windowOfTheChange());
    });
}

QString unreadableFileMessage(const AppText &text) { return SettingsTexts::unreadableFileTitle(text); }

QString unreadableFileDetail(const QString &keptPath, const QStringList &unreadableKeys, const AppText &text) {
    return SettingsTexts::unreadableFileDetail(text, QDir::toNativeSeparators(keptPath), unreadableKeys);
}

QMessageBox *tellUnreadableFile(const QString &keptPath, const QStringList &unreadableKeys, const AppText &text) {
    if (keptPath.isEmpty()) return nullptr;
    Alert alert = alertOf(unreadableFileMessage(text), unreadableFileDetail(keptPath, unreadableKeys, text));
    alert.modality = Alert::Modality::modeless;
    return Alerts::open(alert);
}

} // namespace SettingsFileAlerts
