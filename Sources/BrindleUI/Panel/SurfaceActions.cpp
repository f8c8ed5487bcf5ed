/*
 * Each opener is forwarded to the rows object while one is set and alive; otherwise it answers
 * unavailable, or false for resuming.
 */
#include "BrindleUI/Panel/SurfaceActions.h"

SurfaceActions::SurfaceActions(QObject *parent) : QObject(parent) {}

// rows() checks the QPointer on every call, so an opener called after the rows object is destroyed
// never reaches it.
bool SurfaceActions::canResumeTaskSessions() const { return rows() && rows()->canResumeTaskSessions(); }

TaskResumeActionResult SurfaceActions::resumeTaskSession(const QString &sessionID, bool copyOnly) const {
    return rows() ? rows()->resumeTaskSession(sessionID, copyOnly) : TaskResumeActionResult::unavailable;
}

CodexThreadOpenActionResult SurfaceActions::openCodexThread(const CodexDesktopThreadSnapshot &thread) const {
    return rows() ? rows()->openCodexThread(thread) : CodexThreadOpenActionResult::unavailable;
}

CodexCLIProcessOpenActionResult SurfaceActions::openCLIProcess(const QString &sessionID,
                                                               const CodexCLIProcess &process) const {
    return rows() ? rows()->openCLIProcess(sessionID, process) : CodexCLIProcessOpenActionResult::unavailable;
}
