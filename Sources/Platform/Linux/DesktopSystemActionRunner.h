#pragma once

#include "BrindleCore/Foundation/Environment.h"
#include "Platform/Power/DisplayPower.h"
#include "Platform/SystemActions/SystemActionRunner.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <variant>

// The desktops whose tools we know; any other gets the freedesktop fall-backs.
enum class DesktopKind { gnome, kde, other };

// From XDG_CURRENT_DESKTOP, a colon-separated list ("ubuntu:GNOME", "KDE").
DesktopKind desktopKind(const Environment &environment);

// How one action is carried out: a program with a fixed argument list (looked up on PATH) or one
// method call on the session bus. Never a shell string.
struct ProgramCall {
    QString program;
    QStringList arguments;
    bool operator==(const ProgramCall &) const = default;
};

struct SessionBusCall {
    QString service;
    QString path;
    QString interface;
    QString method;
    QVariantList arguments;
    bool operator==(const SessionBusCall &) const = default;
};

// GNOME Shell's own recording (org.gnome.Shell.Screencast): started, or stopped when it runs.
struct ShellScreencast {
    bool operator==(const ShellScreencast &) const = default;
};

// Spectacle's recording of the whole screen, where its version has one (Spectacle 22.12 of Debian 12
// takes pictures only).
struct SpectacleRecording {
    bool operator==(const SpectacleRecording &) const = default;
};

// The window manager minimises the focused window (an ICCCM request on X11).
struct MinimizeActiveWindow {
    bool operator==(const MinimizeActiveWindow &) const = default;
};

// The display turned off the way the panel's button does it: whatever the session offers, tried in
// turn, and failure reported when none of them worked.
struct DisplayPowerOff {
    bool operator==(const DisplayPowerOff &) const = default;
};

using SystemActionCommand = std::variant<ProgramCall, SessionBusCall, ShellScreencast, SpectacleRecording,
                                         MinimizeActiveWindow, DisplayPowerOff>;

// The table of one desktop: none where the desktop has no such action.
std::optional<SystemActionCommand> systemActionCommand(DesktopKind desktop, const QString &actionId);

// Starts a command without waiting for it. `failed`, when given, is called on the main thread once
// it is known that the command did nothing: its program is missing or did not start, the bus call
// was refused, the desktop has no such facility.
class SystemActionCommandLauncher {
public:
    virtual ~SystemActionCommandLauncher() = default;
    virtual void launch(const SystemActionCommand &command, std::function<void()> failed = {}) = 0;
};

class DesktopSystemActionRunner final : public SystemActionRunner {
public:
    DesktopSystemActionRunner(DesktopKind desktop, SystemActionCommandLauncher &launcher, DisplayPower &displayPower)
        : desktop_(desktop), launcher_(launcher), displayPower_(displayPower) {}

    void run(const SystemGestureAction::Definition &action) override;
    void setOnUnavailable(UnavailableHandler handler) override { unavailable_ = std::move(handler); }

private:
    DesktopKind desktop_;
    SystemActionCommandLauncher &launcher_;
    DisplayPower &displayPower_;
    UnavailableHandler unavailable_;
};
