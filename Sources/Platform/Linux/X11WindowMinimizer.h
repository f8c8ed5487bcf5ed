#pragma once

#include <QString>

// Asks the window manager to minimise the focused window: an ICCCM WM_CHANGE_STATE request for
// the window that _NET_ACTIVE_WINDOW names, sent to the root window as the manager expects. Its
// own short-lived connection, so any thread may call it.
namespace X11WindowMinimizer {

// False when the display cannot be reached or no window has the focus.
bool minimizeActiveWindow(const QString &display);

} // namespace X11WindowMinimizer
