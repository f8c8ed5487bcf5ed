/*
 * Maps a gesture action's id to a command for the running desktop and runs it. desktopKind reads
 * the desktop from XDG_CURRENT_DESKTOP. systemActionCommand sends sleepDisplay to the shared
 * display-power path and picks the GNOME, KDE or fallback table for everything else. The runner
 * hands each command to the display power or the launcher, and reports an action with no command
 * to the unavailable handler.
 */
#include "Platform/Linux/DesktopSystemActionRunner.h"

#include <QDBusVariant>

DesktopKind desktopKind(const Environment &environment) {
    // The variable may list several desktops, e.g. "ubuntu:GNOME" gives gnome. The first KDE or
    // GNOME entry wins, compared without regard to case, and an unset or unknown value gives
    // other.
    const QStringList desktops =
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).value_or(QString()).split(u':', Qt::SkipEmptyParts);
    for (const QString &desktop : desktops) {
        if (desktop.compare(u"KDE", Qt::CaseInsensitive) == 0) return DesktopKind::kde;
        if (desktop.compare(u"GNOME", Qt::CaseInsensitive) == 0) return DesktopKind::gnome;
    }
    return DesktopKind::other;
}

namespace {
SystemActionCommand program(const char *name, QStringList arguments = {}) {
    return ProgramCall{QString::fromLatin1(name), std::move(arguments)};
}

// KDE serves the freedesktop screen-saver interface; GNOME answers it with NotSupported and
// takes its own.
SystemActionCommand activateScreenSaver() {
    return SessionBusCall{QStringLiteral("org.freedesktop.ScreenSaver"),
                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                          QStringLiteral("org.freedesktop.ScreenSaver"),
                          QStringLiteral("SetActive"),
                          {true}};
}

SystemActionCommand activateGnomeScreenSaver() {
    return SessionBusCall{QStringLiteral("org.gnome.ScreenSaver"),
                          QStringLiteral("/org/gnome/ScreenSaver"),
                          QStringLiteral("org.gnome.ScreenSaver"),
                          QStringLiteral("SetActive"),
                          {true}};
}

std::optional<SystemActionCommand> gnomeCommand(const QString &id) {
    if (id == u"captureSelection") return program("gnome-screenshot", {"--area", "--clipboard"});
    if (id == u"captureScreen") return program("gnome-screenshot", {"--clipboard"});
    if (id == u"recordScreen") return ShellScreencast{};
    // The overview opens by setting the shell's OverviewActive property; Properties.Set takes the
    // value as a variant, so true is wrapped in a QDBusVariant.
    if (id == u"missionControl")
        return SessionBusCall{QStringLiteral("org.gnome.Shell"),
                              QStringLiteral("/org/gnome/Shell"),
                              QStringLiteral("org.freedesktop.DBus.Properties"),
                              QStringLiteral("Set"),
                              {QStringLiteral("org.gnome.Shell"), QStringLiteral("OverviewActive"),
                               QVariant::fromValue(QDBusVariant(true))}};
    if (id == u"screenSaver") return activateGnomeScreenSaver();
    if (id == u"minimizeWindow") return MinimizeActiveWindow{};
    // Any other id yields none, which the runner reports as unavailable.
    return std::nullopt;
}

std::optional<SystemActionCommand> kdeCommand(const QString &id) {
    if (id == u"captureSelection")
        return program("spectacle", {"--background", "--nonotify", "--region", "--clipboard"});
    if (id == u"captureScreen")
        return program("spectacle", {"--background", "--nonotify", "--fullscreen", "--clipboard"});
    if (id == u"recordScreen") return SpectacleRecording{};
    // The overview is reached by invoking KWin's "Expose" global shortcut through kglobalaccel.
    if (id == u"missionControl")
        return SessionBusCall{QStringLiteral("org.kde.kglobalaccel"),
                              QStringLiteral("/component/kwin"),
                              QStringLiteral("org.kde.kglobalaccel.Component"),
                              QStringLiteral("invokeShortcut"),
                              {QStringLiteral("Expose")}};
    if (id == u"screenSaver") return activateScreenSaver();
    // KWin's own shortcut action, on X11 and Wayland alike.
    if (id == u"minimizeWindow")
        return SessionBusCall{QStringLiteral("org.kde.kglobalaccel"),
                              QStringLiteral("/component/kwin"),
                              QStringLiteral("org.kde.kglobalaccel.Component"),
                              QStringLiteral("invokeShortcut"),
                              {QStringLiteral("Window Minimize")}};
    return std::nullopt;
}

// No common window overview or screen recorder exists outside GNOME and KDE.
std::optional<SystemActionCommand> otherCommand(const QString &id) {
    if (id == u"captureSelection") return program("gnome-screenshot", {"--area", "--clipboard"});
    if (id == u"captureScreen") return program("gnome-screenshot", {"--clipboard"});
    if (id == u"screenSaver") return program("xdg-screensaver", {"activate"});
    if (id == u"minimizeWindow") return MinimizeActiveWindow{};
    return std::nullopt;
}
} // namespace

std::optional<SystemActionCommand> systemActionCommand(DesktopKind desktop, const QString &actionId) {
    // One way to turn the display off, shared with the panel's button: it knows which of the
    // compositor's power saving, KDE's action and X11's DPMS the session really has.
    if (actionId == u"sleepDisplay") return DisplayPowerOff{};
    // Every case returns except other, which falls through to the fallback table.
    switch (desktop) {
    case DesktopKind::gnome:
        return gnomeCommand(actionId);
    case DesktopKind::kde:
        return kdeCommand(actionId);
    case DesktopKind::other:
        break;
    }
    return otherCommand(actionId);
}

void DesktopSystemActionRunner::run(const SystemGestureAction::Definition &action) {
    const auto command = systemActionCommand(desktop_, action.id);
    if (!command) {
        // An action with no command on this desktop goes to the unavailable handler, if one is
        // set.
        if (unavailable_) unavailable_(action);
        return;
    }
    if (std::holds_alternative<DisplayPowerOff>(*command)) {
        // The handler and action are captured by value for a callback that may run later, and only
        // a failed power-off is reported.
        displayPower_.turnOff([handler = unavailable_, action](bool succeeded) {
            if (!succeeded && handler) handler(action);
        });
        return;
    }
    // Every other command goes to the launcher, with a callback that reports the action through
    // the same handler.
    launcher_.launch(*command, [handler = unavailable_, action] {
        if (handler) handler(action);
    });
}
