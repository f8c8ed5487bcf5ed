#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Text/AppText.h"

#include <QStringList>

class QMessageBox;
class QWidget;

// What the user is told when the settings file fails them: a change that could not be written,
// or a file that could not be read at launch. Main thread.
namespace SettingsFileAlerts {

// Becomes `store`'s one listener for the user's changes it could not keep: each is told over the
// window the user works in, and the changes refused while that alert is open (the followers of
// the first, writing again) are covered by it. `store` must outlive the application's windows.
void tellRefusedChanges(SettingsStore &store, const AppText &text);

QString writeFailureMessage(const AppText &text);
QString writeFailureDetail(const SettingsWriteFailure &failure, const AppText &text);

// At launch: the file could not be read and was kept aside under `keptPath`. `unreadableKeys`
// are the settings that could not be read when the rest could; empty when none could.
QString unreadableFileMessage(const AppText &text);
QString unreadableFileDetail(const QString &keptPath, const QStringList &unreadableKeys, const AppText &text);
// Shows that, once, without waiting; none when nothing was kept aside.
QMessageBox *tellUnreadableFile(const QString &keptPath, const QStringList &unreadableKeys, const AppText &text);

} // namespace SettingsFileAlerts
