#pragma once

// What the application answers when a panel row asks it to act; the rows show their feedback
// from it. Every action answers `unavailable` when nothing can carry it out.
enum class TaskResumeActionResult { openedTerminal, copied, copiedAfterLaunchFailure, unavailable };
enum class CodexThreadOpenActionResult { openRequested, unavailable };
enum class CodexCLIProcessOpenActionResult { opened, unavailable };
