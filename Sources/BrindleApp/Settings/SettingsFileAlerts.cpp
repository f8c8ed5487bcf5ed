#include "BrindleApp/Settings/SettingsFileAlerts.h"

#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Views/KeyboardReturn.h"

#include <QDir>
#include <QMessageBox>

namespace SettingsFileAlerts {

namespace {

QMessageBox *makeAlert(const QString &message, const QString &detail, QWidget *parent) {
    auto *box = new QMessageBox(QMessageBox::Warning, SettingsTexts::appName(), message, QMessageBox::Ok, parent);
    box->setInformativeText(detail);
    box->setTextFormat(Qt::PlainText);
    // The path can be copied from the alert.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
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
        QMessageBox *box = makeAlert(writeFailureMessage(text), writeFailureDetail(*failure, text), parent);
        if (parent) box->setWindowModality(Qt::WindowModal);
        returnKeyboardWhenClosed(*box);
        box->open();
    }
    return true;
}

QString unreadableFileMessage(const AppText &text) { return SettingsTexts::unreadableFileTitle(text); }

QString unreadableFileDetail(const QString &keptPath, const QStringList &unreadableKeys, const AppText &text) {
    return SettingsTexts::unreadableFileDetail(text, QDir::toNativeSeparators(keptPath), unreadableKeys);
}

QMessageBox *tellUnreadableFile(const QString &keptPath, const QStringList &unreadableKeys, const AppText &text) {
    if (keptPath.isEmpty()) return nullptr;
    QMessageBox *box =
        makeAlert(unreadableFileMessage(text), unreadableFileDetail(keptPath, unreadableKeys, text), nullptr);
    box->setModal(false);
    box->show();
    return box;
}

} // namespace SettingsFileAlerts
