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

} // namespace

QString writeFailureMessage(const AppText &text) { return SettingsTexts::writeFailureTitle(text); }

QString writeFailureDetail(const SettingsWriteFailure &failure, const AppText &text) {
    return SettingsTexts::writeFailureDetail(text, QDir::toNativeSeparators(failure.filePath), failure.reason);
}

void tellRefusedChanges(SettingsStore &store, const AppText &text) {
    auto open = std::make_shared<QPointer<QMessageBox>>();
    store.setRefusalListener([open, text](const SettingsWriteFailure &failure) {
        if (*open && (*open)->isVisible()) return;
        // Over the window the change was made in; a pop-up would close under the alert.
        QWidget *over = QApplication::activeWindow();
        if (over && over->windowType() == Qt::Popup) over = nullptr;
        *open = Alerts::open(alertOf(writeFailureMessage(text), writeFailureDetail(failure, text)), {}, over);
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
