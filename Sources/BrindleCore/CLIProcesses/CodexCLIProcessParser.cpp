/*
 * Maps session ids to the terminal process holding each session's lock, from the text of two
 * command outputs. lockOwners reads lsof field output into session id to pid. sessions reads a ps
 * listing into a pid table, keeps only the tool's processes that have a terminal, and joins the
 * two on pid. leadingFields cuts each ps line into pid, terminal, command and the rest.
 */
#include "BrindleCore/CLIProcesses/CodexCLIProcessParser.h"

#include "BrindleCore/Tasks/TaskFolderReader.h"

namespace CodexCLIProcessParser {

namespace {
bool isSeparator(QChar c) { return c == u' ' || c == u'\t'; }

// Splits on line feed only and drops empty pieces, so a carriage return would stay at a line's
// end.
QList<QStringView> nonEmptyLines(QStringView text) {
    QList<QStringView> lines;
    for (const QStringView line : text.tokenize(u'\n', Qt::SkipEmptyParts))
        lines.append(line);
    return lines;
}

// Gives none for empty or unreadable text, which makes the caller skip that line or use pid 0.
std::optional<qint64> decimal(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// Trailing slashes are dropped first, keeping a lone one. "/a/b//" gives "b", "codex" gives
// itself, and "/" gives an empty view.
QStringView lastPathComponent(QStringView path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}
} // namespace

bool isUUID(QStringView text) { return TaskFolderReader::normalizedUUID(text).has_value(); }

bool isNoTerminal(QStringView tty) { return tty == u"??" || tty == u"?"; }

// With count 4, "  12 ttys003 /bin/x -a  b" gives "12", "ttys003", "/bin/x" and "-a  b". Blanks
// are skipped before each leading field, but only one separator is consumed before the last field,
// so any extra blank becomes part of it.
QList<QStringView> leadingFields(QStringView line, int count) {
    QList<QStringView> fields;
    qsizetype position = 0;
    while (fields.size() < count - 1) {
        while (position < line.size() && isSeparator(line[position]))
            ++position;
        if (position >= line.size()) return fields;
        const qsizetype start = position;
        while (position < line.size() && !isSeparator(line[position]))
            ++position;
        fields.append(line.mid(start, position - start));
        if (position >= line.size()) return fields;
        ++position; // the one separator that ends the field
    }
    if (fields.size() == count - 1 && position <= line.size()) {
        // The rest, as printed; a line that ends right after the separator has no last field.
        if (position < line.size()) fields.append(line.mid(position));
    }
    return fields;
}

// A p line switches the current pid, and 0 makes the following n lines count for nothing. An n
// line keeps its last path component without its extension and records it if it is a UUID. Lines
// starting with any other letter are ignored.
QHash<QString, qint64> lockOwners(QStringView lsofFieldOutput) {
    QHash<QString, qint64> owners;
    qint64 current = 0;
    for (const QStringView line : nonEmptyLines(lsofFieldOutput)) {
        if (line.startsWith(u'p')) {
            current = decimal(line.mid(1)).value_or(0);
        } else if (line.startsWith(u'n') && current > 0) {
            QStringView name = lastPathComponent(line.mid(1));
            const qsizetype dot = name.lastIndexOf(u'.');
            // dot > 0 keeps a name that starts with a dot whole, so it then fails the UUID test.
            if (dot > 0) name = name.left(dot);
            if (isUUID(name)) owners.insert(name.toString(), current);
        }
    }
    return owners;
}

// The pid table keeps the last line for a pid listed twice. A line must have four fields, a
// numeric pid, a command whose last component is the tool's name, no "app-server" in the command
// or arguments, and a real terminal.
QHash<QString, CodexCLIProcess> sessions(const QHash<QString, qint64> &owners, QStringView processList) {
    QHash<qint64, CodexCLIProcess> table;
    for (const QStringView line : nonEmptyLines(processList)) {
        const QList<QStringView> fields = leadingFields(line, 4);
        if (fields.size() != 4) continue;
        const std::optional<qint64> pid = decimal(fields[0]);
        if (!pid) continue;
        // On Linux `ps` prints the 15-character process name as the command, not a path; the
        // command-line tool's native binary is named "codex" either way.
        if (lastPathComponent(fields[2]) != u"codex") continue;
        if ((fields[2].toString() + u' ' + fields[3].toString()).contains(u"app-server")) continue;
        if (isNoTerminal(fields[1])) continue;
        table.insert(*pid, CodexCLIProcess{*pid, fields[1].toString()});
    }
    QHash<QString, CodexCLIProcess> result;
    // Lock owners whose pid did not pass those filters, or is absent from the listing, are
    // dropped.
    for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner) {
        const auto found = table.constFind(owner.value());
        if (found != table.cend()) result.insert(owner.key(), *found);
    }
    return result;
}

} // namespace CodexCLIProcessParser
