#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadSource.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadStatus.h"
#include "BrindleCore/Foundation/Date.h"

#include <QString>
#include <optional>

// One Codex desktop thread as its session file describes it. Collections key it by `id`.
struct CodexDesktopThreadSnapshot {
    // Trimmed and never empty in the records the scanner makes.
    QString id;
    // Trimmed; absent rather than blank.
    std::optional<QString> parentThreadID;
    // Never empty in the records the scanner makes.
    QString title;
    CodexDesktopThreadSource source = CodexDesktopThreadSource::user;
    // The latest turn's start; else the time in the file name; else the file's modification time.
    Date startedAt;
    // The latest turn event read; else the file's modification time.
    Date lastActiveAt;
    CodexDesktopThreadStatus status = CodexDesktopThreadStatus::unknown;
    // Written by the command-line tool's terminal interface rather than the desktop app.
    bool createdByCLI = false;

    bool isRunning() const { return status == CodexDesktopThreadStatus::running; }

    // A thread whose writer has gone away without writing an end is not working any more, even
    // though its file still says so: it becomes unknown. Nothing else changes.
    CodexDesktopThreadSnapshot reconcilingOwner(bool isOwned) const;

    bool operator==(const CodexDesktopThreadSnapshot &) const = default;
};
