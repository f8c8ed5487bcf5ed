/*
 * Decides the session from the Qt platform and the environment. Any sign of Wayland wins over
 * DISPLAY, so with both WAYLAND_DISPLAY and DISPLAY set the session is Wayland, and an empty
 * DISPLAY gives none.
 */
#include "BrindleCore/Foundation/DisplaySession.h"

DisplaySession DisplaySession::of(const Environment &environment, const QString &qtPlatformName) {
    const bool wayland = qtPlatformName.startsWith(QLatin1String("wayland")) ||
                         environment.value(QStringLiteral("WAYLAND_DISPLAY")).value_or(QString()).size() > 0 ||
                         environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland");
    if (wayland) return DisplaySession::wayland();
    const QString display = environment.value(QStringLiteral("DISPLAY")).value_or(QString());
    if (display.isEmpty()) return DisplaySession();
    return DisplaySession::x11(display);
}
