#pragma once

#include <QString>

// Where the installed helper lives and keeps its state. Fixed in the program: neither an option nor
// an environment variable can move them.
namespace SleepHelperPaths {
inline const QString baseFolder = QStringLiteral("/var/lib/brindle-sleep");
inline const QString programFolder = QStringLiteral("/usr/local/libexec/brindle");
inline const QString programName = QStringLiteral("BrindleSleepHelper");
inline const QString unitFolder = QStringLiteral("/etc/systemd/system");
inline const QString unitName = QStringLiteral("local.tessmark.brindle.sleephelper.service");
inline const QString systemctl = QStringLiteral("/usr/bin/systemctl");
// The running program itself, whatever path or argument it was started with.
inline const QString ownExecutable = QStringLiteral("/proc/self/exe");

// Inside the base folder.
inline const QString journalName = QStringLiteral("active-lease");
inline const QString userFolderPrefix = QStringLiteral("uid-");
inline const QString statusPrefix = QStringLiteral("status-");
inline const QString leaseName = QStringLiteral("lease");
} // namespace SleepHelperPaths
