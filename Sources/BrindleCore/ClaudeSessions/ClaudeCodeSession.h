#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/Foundation/Date.h"

#include <QString>
#include <optional>
#include <variant>

// One Claude Code session: a session of the Claude desktop app, or a `claude` process in a
// terminal. Identified by `id`.
struct ClaudeCodeSession {
    // Running and waiting (for the user to grant a tool permission) both count as active.
    enum class Status { running, waiting, completed };

    // A session of the desktop app; its id is the session's `id`.
    struct DesktopOrigin {
        QString sessionID;
        bool operator==(const DesktopOrigin &) const = default;
    };
    // A process in a terminal.
    struct TerminalOrigin {
        CodexCLIProcess process;
        bool operator==(const TerminalOrigin &) const = default;
    };
    using Origin = std::variant<DesktopOrigin, TerminalOrigin>;

    // Desktop: the session file's id ("local_…"); terminal: "terminal:" + the process id.
    QString id;
    QString title;
    std::optional<QString> folderName; // last component of the working folder
    Date lastActiveAt;
    Status status = Status::completed;
    Origin origin;

    bool isDesktop() const { return std::holds_alternative<DesktopOrigin>(origin); }

    bool operator==(const ClaudeCodeSession &) const = default;
};
