#pragma once

// What the resume action of a task's session did; the panel and island rows pick their feedback
// from it.
enum class TaskResumeActionResult {
    openedTerminal,           // the resume command runs in a terminal
    copied,                   // the command was only copied, as asked
    copiedAfterLaunchFailure, // no terminal could be started, so the command was copied instead
    unavailable,              // nothing could be done
};
