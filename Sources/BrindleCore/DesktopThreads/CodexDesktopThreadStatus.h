#pragma once

// Whether a desktop thread is working now, as far as its session file and its writer tell.
enum class CodexDesktopThreadStatus {
    // The latest turn started and no end of it has been read.
    running,
    // No turn is open and at least one turn ended (completed or aborted).
    ended,
    // Nothing either way: a new or idle thread, one whose events lie before what was read, or a
    // running thread whose session has no live writer any more.
    unknown,
};
