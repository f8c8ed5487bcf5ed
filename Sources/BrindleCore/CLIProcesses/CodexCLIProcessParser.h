#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"

#include <QHash>
#include <QString>
#include <QStringView>

// The pure halves of finding which Codex command-line process holds which session: reading the
// lock holders and reading the process list. What cannot be read is skipped line by line.
namespace CodexCLIProcessParser {

// Session id to the id of the process holding its lock, from `lsof -Fpn` field output: a "p" line
// sets the current process (0 when it is not a number), an "n" line names a lock file whose name
// without its extension must be a UUID. A later holder of the same lock wins.
QHash<QString, qint64> lockOwners(QStringView lsofFieldOutput);

// The sessions whose holder is a Codex command-line process in a terminal, from the lines of
// `ps -o pid=,tty=,comm=,args=`. Processes without a terminal ("??", or "?" as Linux's ps prints
// it) and app-servers do not count.
QHash<QString, CodexCLIProcess> sessions(const QHash<QString, qint64> &owners, QStringView processList);

// Whether `text` is a UUID in its 36-character form, in any letter case.
bool isUUID(QStringView text);

// Whether a `ps` terminal field means "no controlling terminal".
bool isNoTerminal(QStringView tty);

// Cuts a line at runs of blanks and tabs into at most `count` fields; the last field is the rest
// of the line from the character after the separator that ended the one before, as printed.
QList<QStringView> leadingFields(QStringView line, int count);

} // namespace CodexCLIProcessParser
