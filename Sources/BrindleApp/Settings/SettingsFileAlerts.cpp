#include "BrindleApp/Settings/SettingsFileAlerts.h"

#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Views/Alerts.h"

#include <QDir>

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

bool checkAfterChange(SettingsStore &store, const AppText &text, QWidget *parent) {
    // Only a store kept in a file can fail to write.
    auto *file = dynamic_cast<SettingsWriteStatus *>(&store);
    if (!file || !file->hasUnsavedChanges()) return false;
    file->discardUnsavedChanges();
    if (const std::optional<SettingsWriteFailure> failure = file->takeWriteFailure()) {
        Alerts::open(alertOf(writeFailureMessage(text), writeFailureDetail(*failure, text)), {}, parent);
    }
    return true;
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
