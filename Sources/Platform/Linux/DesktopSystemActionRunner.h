#pragma once

#include "BrindleCore/Foundation/Environment.h"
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

using SystemActionCommand = std::variant<ProgramCall, SessionBusCall>;

// The table of one desktop: none where the desktop has no such action.
std::optional<SystemActionCommand> systemActionCommand(DesktopKind desktop, const QString &actionId);

// Starts a command without waiting for it or looking at its outcome.
class SystemActionCommandLauncher {
public:
    virtual ~SystemActionCommandLauncher() = default;
    virtual void launch(const SystemActionCommand &command) = 0;
};

class DesktopSystemActionRunner final : public SystemActionRunner {
public:
    DesktopSystemActionRunner(DesktopKind desktop, SystemActionCommandLauncher &launcher)
        : desktop_(desktop), launcher_(launcher) {}

    void run(const SystemGestureAction::Definition &action) override;

private:
    DesktopKind desktop_;
    SystemActionCommandLauncher &launcher_;
};
