/*
 * Each call forwards to its callback member when one is set and otherwise returns that result
 * type's `unavailable`. A missing callback therefore tells the caller that nothing happened, and
 * never fails.
 */
#include "BrindleUI/Island/NotchActions.h"

TaskResumeActionResult NotchActions::callResume(const QString &sessionID, bool copyOnly) const {
    return resume ? resume(sessionID, copyOnly) : TaskResumeActionResult::unavailable;
}

CodexThreadOpenActionResult NotchActions::callThread(const CodexDesktopThreadSnapshot &thread) const {
    // The parameter hides the member of the same name, so `this->thread` is needed to reach the
    // callback.
    return this->thread ? this->thread(thread) : CodexThreadOpenActionResult::unavailable;
}

CodexCLIProcessOpenActionResult NotchActions::callCLI(const QString &sessionID, const CodexCLIProcess &process) const {
    return cli ? cli(sessionID, process) : CodexCLIProcessOpenActionResult::unavailable;
}
