#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// A running command-line process that holds a session open, with the terminal it runs in.
struct CodexCLIProcess {
    qint64 pid = 0;
    std::optional<QString> tty; // as `ps` names it, e.g. "ttys003" or "pts/3"

    bool operator==(const CodexCLIProcess &) const = default;
};
