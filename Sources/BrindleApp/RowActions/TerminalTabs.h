#pragma once

#include "BrindleApp/RowActions/ProcessAncestry.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/ProcessRunner.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class WindowActivator;

// Brings forward the tmux pane a terminal session runs in: the pane whose terminal device is
// exactly the session's becomes its window's selected pane and the window its session's
// current one, and the terminal window of a client attached to that session is raised. tmux is
// asked through the environment's PATH and TMUX_TMPDIR, each run bounded, on the caller's thread.
class TerminalTabs {
public:
    static constexpr int tmuxTimeoutMilliseconds = 2000;

    TerminalTabs(Environment environment, std::shared_ptr<ProcessRunner> runner, WindowActivator &windows,
                 ProcessAncestry ancestry = ProcessAncestry());

    // The device of a terminal as `ps` names it ("pts/3" → "/dev/pts/3"); none for the names of
    // no terminal ("", "?", "??", "-").
    static std::optional<QString> devicePath(const QString &tty);

    // True when a pane on that terminal was found and selected.
    bool activate(const QString &tty);

private:
    std::optional<QString> tmux(const QString &program, const QStringList &arguments) const;

    Environment environment_;
    std::shared_ptr<ProcessRunner> runner_;
    WindowActivator &windows_;
    ProcessAncestry ancestry_;
};
