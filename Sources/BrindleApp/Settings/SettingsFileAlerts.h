#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Foundation/SettingsWriteStatus.h"
#include "BrindleCore/Text/AppText.h"

#include <QStringList>

class QMessageBox;
class QWidget;

// What the user is told when the settings file fails them: a change that could not be written,
// or a file that could not be read at launch. Main thread.
namespace SettingsFileAlerts {

// Run after every change the user makes. When the store could not write it, the change is
// forgotten, so that everything shown is what is stored, and the first such failure is told
// over `parent`. True when something was forgotten: the caller shows the stored state again.
bool checkAfterChange(SettingsStore &store, const AppText &text, QWidget *parent);

QString writeFailureMessage(const AppText &text);
QString writeFailureDetail(const SettingsWriteFailure &failure, const AppText &text);

// At launch: the file could not be read and was kept aside under `keptPath`. `unreadableKeys`
// are the settings that could not be read when the rest could; empty when none could.
QString unreadableFileMessage(const AppText &text);
QString unreadableFileDetail(const QString &keptPath, const QStringList &unreadableKeys, const AppText &text);
// Shows that, once, without waiting; none when nothing was kept aside.
QMessageBox *tellUnreadableFile(const QString &keptPath, const QStringList &unreadableKeys, const AppText &text);

} // namespace SettingsFileAlerts
