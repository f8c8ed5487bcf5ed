/*
 * Lets the views call the three callbacks that return a result without checking them first: a
 * callback that is not set answers `unavailable` instead of being invoked.
 */
#include "BrindleUI/Island/IslandActions.h"

TaskResumeActionResult IslandActions::callResume(const QString &sessionID, bool copyOnly) const {
    return resume ? resume(sessionID, copyOnly) : TaskResumeActionResult::unavailable;
}

// `this->` is needed here because the parameter `thread` hides the member of the same name.
CodexThreadOpenActionResult IslandActions::callThread(const CodexDesktopThreadSnapshot &thread) const {
    return this->thread ? this->thread(thread) : CodexThreadOpenActionResult::unavailable;
}

CodexCLIProcessOpenActionResult IslandActions::callCLI(const QString &sessionID, const CodexCLIProcess &process) const {
    return cli ? cli(sessionID, process) : CodexCLIProcessOpenActionResult::unavailable;
}
