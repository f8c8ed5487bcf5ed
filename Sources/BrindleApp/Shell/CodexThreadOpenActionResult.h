#pragma once

// Whether the Codex desktop app was asked to open a thread.
enum class CodexThreadOpenActionResult { openRequested, unavailable };
