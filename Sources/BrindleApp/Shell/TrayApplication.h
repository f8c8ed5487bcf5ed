#pragma once

#include <QStringList>

// The normal start: the tray application over the real system, run until it is quit.
namespace TrayApplication {
// Needs the QApplication made; returns the process's exit status once the application has ended
// and everything it started has stopped.
int run(const QStringList &arguments);
} // namespace TrayApplication
