/*
 * Keeps an unreadable stored value from being lost: setAsideIfUnreadable copies it to the backup
 * key before a save, and hasUnreadable and unreadableHolder report on it.
 */
#include "BrindleCore/InputTools/UnreadableSettingBackup.h"

namespace UnreadableSettingBackup {

QString backupKey(const QString &key) { return key + QStringLiteral(".unreadable"); }

void setAsideIfUnreadable(SettingsStore &settings, const QString &key,
                          const std::function<bool(const SettingsValue &)> &isReadable) {
    const auto stored = settings.value(key);
    // There is nothing to keep when no value is stored or it reads. A newer unreadable value
    // overwrites an earlier backup.
    if (!stored || isReadable(*stored)) return;
    settings.setValue(backupKey(key), *stored);
}

bool hasUnreadable(const SettingsStore &settings, const QString &key,
                   const std::function<bool(const SettingsValue &)> &isReadable) {
    const auto stored = settings.value(key);
    return (stored && !isReadable(*stored)) || settings.contains(backupKey(key));
}

QString unreadableHolder(const SettingsStore &settings, const QString &key) {
    const QString backup = backupKey(key);
    return settings.contains(backup) ? backup : key;
}

} // namespace UnreadableSettingBackup
