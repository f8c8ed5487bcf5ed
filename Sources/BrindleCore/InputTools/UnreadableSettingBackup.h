#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"

#include <QString>
#include <functional>

// A stored list that cannot be read is used as empty or as its default, and the next save would
// overwrite it: the user's rules would be gone for good after one bad edit or one newer version.
// Every save of such a list first moves an unreadable stored value aside under a backup key.
namespace UnreadableSettingBackup {

// "<key>.unreadable": holds the last value found unreadable under `key`, as it was stored.
QString backupKey(const QString &key);

// Copies the value stored under `key` to `backupKey(key)` when there is one and `isReadable` says no.
// Call it right before writing `key`.
void setAsideIfUnreadable(SettingsStore &settings, const QString &key,
                          const std::function<bool(const SettingsValue &)> &isReadable);

// Whether what was stored under `key` could not be read: the value there now, or one already
// set aside under `backupKey(key)`.
bool hasUnreadable(const SettingsStore &settings, const QString &key,
                   const std::function<bool(const SettingsValue &)> &isReadable);

// The key that holds the unreadable text now: `key` until the next save, `backupKey(key)` after it.
QString unreadableHolder(const SettingsStore &settings, const QString &key);

} // namespace UnreadableSettingBackup
