// Follows the desktop's colour scheme from a process of its own, as the application does at start:
// nothing else in it has spoken D-Bus first. Prints "dark", "light" or "none" at every change.
#include "Platform/Linux/DesktopColorScheme.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    DesktopColorScheme scheme(QDBusConnection::sessionBus(), {.xfce = true, .gnome = false, .gsettings = std::nullopt});
    QObject::connect(&scheme, &DesktopColorScheme::changed, [&scheme] {
        const auto dark = scheme.prefersDark();
        std::puts(dark ? (*dark ? "dark" : "light") : "none");
        std::fflush(stdout);
    });
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
