#pragma once

#include "BrindleCore/Foundation/Environment.h"

#include <QString>
#include <QStringList>
#include <optional>

// Where the Codex tool is looked for, by the quota reader and the task tracker alike: the
// variables first, then the search path, then the folders npm, nvm and local installs use on
// Linux, then the macOS application folders.
namespace CodexToolLocation {
// The places in the order they are tried. Empty and relative entries are left out, except a
// variable's own value, which is the user's explicit choice and used unchanged.
QStringList candidates(const Environment &environment);
// The first candidate that is an executable file, made absolute; none when there is none.
std::optional<QString> find(const Environment &environment);
// The environment to start `tool` in: the application's, with the tool's own folder added at the
// end of PATH. An npm install is a script run by `node`, which under nvm lives beside it and is on
// no PATH a desktop session starts with.
Environment childEnvironment(const Environment &environment, const QString &tool);
} // namespace CodexToolLocation
