#pragma once

// Who started a desktop thread. Anything but an explicit "subagent" thread source is the user's.
enum class CodexDesktopThreadSource { user, subagent };
