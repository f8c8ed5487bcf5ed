#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/Panel/PanelActionResults.h"

#include <QString>

// The rows' actions whose outcome the row itself shows, a copied command or "unavailable", so
// they answer instead of being announced.
class SurfaceRowOpener {
public:
    virtual ~SurfaceRowOpener() = default;

    // Whether task rows offer to resume a session.
    virtual bool canResumeTaskSessions() const = 0;
    // Continues a task's Codex session by its id; `copyOnly` asks for the command on the clipboard
    // instead of a terminal.
    virtual TaskResumeActionResult resumeTaskSession(const QString &sessionID, bool copyOnly) = 0;
    virtual CodexThreadOpenActionResult openCodexThread(const CodexDesktopThreadSnapshot &thread) = 0;
    virtual CodexCLIProcessOpenActionResult openCLIProcess(const QString &sessionID,
                                                           const CodexCLIProcess &process) = 0;
};
