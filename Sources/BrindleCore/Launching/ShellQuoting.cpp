/*
 * Single-quotes text for a POSIX shell and builds the resume command from two such quoted words.
 */
#include "BrindleCore/Launching/ShellQuoting.h"

namespace ShellQuoting {

QString quote(QStringView text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(u'\'');
    for (const QChar c : text) {
        // A quote ends the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        if (c == u'\'')
            quoted.append(QStringLiteral("'\\''"));
        else
            quoted.append(c);
    }
    quoted.append(u'\'');
    return quoted;
}

QString resumeCommand(const QString &codexExecutable, const QString &sessionID) {
    return quote(codexExecutable) + QStringLiteral(" resume ") + quote(sessionID);
}

} // namespace ShellQuoting
