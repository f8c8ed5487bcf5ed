#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The freedesktop Desktop Entry format: the groups of a .desktop or mimeapps.list file, and the
// Exec key, both read (to start a handler with a fixed argument list) and written (for the
// autostart entry).
namespace DesktopEntry {

using Group = QHash<QString, QString>; // key → raw value, localised keys kept as written
using Groups = QHash<QString, Group>;

// Every "[Group]" with its "key=value" lines; comments, blank lines and lines outside a group are
// skipped, and the first of a repeated key wins.
Groups parse(const QByteArray &bytes);

// The file read as GLib's key-file reader (and so the desktop's session) reads it: a line that is
// no comment, group or key (or a key before the first group, a bad key or group name) makes the
// whole file invalid, a repeated key keeps its last value, a repeated group adds to the first.
struct KeyFile {
    QString startGroup; // the first group; empty when there is none
    Groups groups;
};
std::optional<KeyFile> parseKeyFile(const QByteArray &bytes, QString *why = nullptr);
// A boolean as GLib reads it: exactly "true" or "1", "false" or "0", trailing blanks ignored;
// none for anything else.
std::optional<bool> booleanValue(QStringView value);

// A string value with its escapes (\s \n \t \r \\) resolved.
QString unescapeValue(QStringView value);
// A list value ("a;b;c;"), each item unescaped; "\;" keeps a semicolon inside an item.
QStringList listValue(QStringView value);

// One argument as the Exec key wants it: quoted when it holds a reserved character, "%" doubled,
// then escaped as a string value, so that a reader gets exactly `argument` back.
QString execArgument(const QString &argument);
QString execLine(const QStringList &arguments);

// The argument list of an Exec value (as stored in the file, string escapes included), with the
// field codes expanded: %u %U %f %F become `target` (dropped when there is none), %% a percent
// sign, %i the icon option, %c the name, %k the file; other codes vanish. None when the quoting
// is broken, no program is left, or the program itself holds a field code ("/opt/app%u"): what
// runs must never be made of the link or file handed over. `why` then says which.
struct ExecContext {
    std::optional<QString> target; // the URL or file handed to the program
    QString name;
    QString icon;
    QString filePath;
};
std::optional<QStringList> execArguments(QStringView execValue, const ExecContext &context, QString *why = nullptr);

} // namespace DesktopEntry
