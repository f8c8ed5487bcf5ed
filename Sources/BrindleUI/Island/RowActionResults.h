#pragma once

// What the application could do for a row the user pressed; `unavailable` means nothing happened.
enum class TaskResumeActionResult { openedTerminal, copied, copiedAfterLaunchFailure, unavailable };
enum class CodexThreadOpenActionResult { openRequested, unavailable };
enum class CodexCLIProcessOpenActionResult { opened, unavailable };
