#pragma once

// Whether the terminal holding a Codex command-line process was brought forward.
enum class CodexCLIProcessOpenActionResult { opened, unavailable };
