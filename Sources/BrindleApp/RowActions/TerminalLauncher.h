#pragma once

#include "BrindleCore/Foundation/Environment.h"

#include <QString>
#include <QStringList>
#include <optional>

// Opens a terminal window running one command, given as a fixed argument list that no shell
// reads: the user's $TERMINAL, else the system's x-terminal-emulator, else the first installed of
// the common terminals, each with the option that makes it run a command.
class TerminalLauncher {
public:
    struct Terminal {
        QString program;
        QStringList executeOptions; // put between the program and the command
        bool operator==(const Terminal &) const = default;
    };

    explicit TerminalLauncher(Environment environment) : environment_(std::move(environment)) {}

    std::optional<Terminal> find() const;
    // False when there is no terminal or it could not be started.
    bool run(const QStringList &command) const;

    // The option a terminal program (by file name) takes before the command to run.
    static QStringList executeOptionsFor(const QString &program);

private:
    std::optional<QString> executable(const QString &name) const;

    Environment environment_;
};
