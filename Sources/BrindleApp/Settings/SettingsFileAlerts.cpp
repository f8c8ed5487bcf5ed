#include "BrindleApp/Settings/SettingsFileAlerts.h"

#include "BrindleCore/Foundation/AppIdentity.h"

#include <QDir>
#include <QMessageBox>

namespace SettingsFileAlerts {

namespace {

QMessageBox *makeAlert(const QString &message, const QString &detail, QWidget *parent) {
    auto *box = new QMessageBox(QMessageBox::Warning, AppIdentity::brandName(), message, QMessageBox::Ok, parent);
    box->setInformativeText(detail);
    box->setTextFormat(Qt::PlainText);
    // The path can be copied from the alert.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace

QString writeFailureMessage(const AppText &text) { return text.pick(u"设置未能保存", u"Settings Could Not Be Saved"); }

QString writeFailureDetail(const SettingsWriteFailure &failure, const AppText &text) {
    const QString path = QDir::toNativeSeparators(failure.filePath);
    return text
        .pick(u"无法写入 %1：%2。刚才的更改没有保存，重新启动后也不会生效；窗口中显示的是已保存的设置。",
              u"Could not write %1: %2. The change was not saved and would be gone after a restart; the "
              u"window shows the settings as they are stored.")
        .arg(path, failure.reason);
}

bool checkAfterChange(SettingsStore &store, const AppText &text, QWidget *parent) {
    // Only a store kept in a file can fail to write.
    auto *file = dynamic_cast<SettingsWriteStatus *>(&store);
    if (!file || !file->hasUnsavedChanges()) return false;
    file->discardUnsavedChanges();
    if (const std::optional<SettingsWriteFailure> failure = file->takeWriteFailure()) {
        QMessageBox *box = makeAlert(writeFailureMessage(text), writeFailureDetail(*failure, text), parent);
        if (parent) box->setWindowModality(Qt::WindowModal);
        box->open();
    }
    return true;
}

QString unreadableFileMessage(const AppText &text) {
    return text.pick(u"设置文件无法读取", u"The Settings File Could Not Be Read");
}

QString unreadableFileDetail(const QString &keptPath, const QStringList &unreadableKeys, const AppText &text) {
    const QString path = QDir::toNativeSeparators(keptPath);
    if (unreadableKeys.isEmpty())
        return text
            .pick(u"原文件已原样保存为 %1。所有设置都已恢复为默认值，首次使用引导也会再次出现。",
                  u"The file was kept as it was at %1. Every setting is back at its default, and the "
                  u"first-run guide shows again.")
            .arg(path);
    return text
        .pick(u"原文件已原样保存为 %1。以下设置无法读取，已恢复为默认值：%2",
              u"The file was kept as it was at %1. These settings could not be read and are back at "
              u"their defaults: %2")
        .arg(path, unreadableKeys.join(text.pick(u"、", u", ")));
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
