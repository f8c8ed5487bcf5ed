#pragma once

#include <QString>
#include <QStringView>

// Commands the user pastes into a shell: every word single-quoted, so that no character of a
// path or an id can change what the shell does.
namespace ShellQuoting {

// POSIX single quoting: 'x', each ' inside written as '\''.
QString quote(QStringView text);

// <codex> resume <session>, both quoted; what is copied for the user to run.
QString resumeCommand(const QString &codexExecutable, const QString &sessionID);

} // namespace ShellQuoting
