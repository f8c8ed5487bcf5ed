#pragma once

#include "Platform/StatusItem/StatusItem.h"

#include <QStringList>
#include <memory>

// The normal start: the tray application over the real system, run until it is quit.
namespace TrayApplication {
// The desktop's tray where a tray host runs, else the small window at the top-right.
std::unique_ptr<StatusItem> makeStatusItem();
// Needs the QApplication made; returns the process's exit status once the application has ended
// and everything it started has stopped.
int run(const QStringList &arguments);
} // namespace TrayApplication
