#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QString>
#include <QStringList>
#include <sys/types.h>

// Working folders of updates that never finished: an application killed while it downloaded or
// checked leaves "BrindleUpdate-<id>" with its partial download behind.
namespace UpdateLeftovers {
// A working folder is left alone for this long: a waiter may still be using it.
inline constexpr double oldAfterSeconds = 24 * 3600;

// Removes, from `temporaryFolder`, the working folders named as the installer names them that
// are real folders (no links), owned by `owner` and last changed more than a day before `now`;
// links inside them are removed, never followed. Blocking: for a worker thread. Gives the folders
// removed.
QStringList sweep(const QString &temporaryFolder, Date now, uid_t owner);
} // namespace UpdateLeftovers
