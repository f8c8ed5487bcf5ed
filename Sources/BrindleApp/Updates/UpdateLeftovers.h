#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

// Working folders of updates that never finished: an application killed while it downloaded or
// checked leaves "BrindleUpdate-<id>" with its partial download behind.
namespace UpdateLeftovers {
// A working folder is left alone for this long: a waiter may still be using it.
inline constexpr double oldAfterSeconds = 24 * 3600;

// Called with a folder's path once it has passed the checks, before anything in it is removed.
using CheckedHook = std::function<void(const QString &path)>;

// Removes, from `temporaryFolder`, the working folders named as the installer names them that
// are real folders (no links), owned by `owner` and last changed more than a day before `now`.
// Each is opened once and removed through that descriptor, so a folder swapped for a link in the
// meantime cannot lead the removal elsewhere; links inside are removed, never followed. Blocking:
// for a worker thread. Gives the folders removed.
QStringList sweep(const QString &temporaryFolder, Date now, uid_t owner, const CheckedHook &checked = {});
} // namespace UpdateLeftovers
