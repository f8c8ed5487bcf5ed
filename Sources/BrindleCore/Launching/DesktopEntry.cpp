/*
 * Reads desktop entry files and handles their Exec lines. parse() is a lenient reader that keeps
 * the first value of each key, while parseKeyFile() is a strict one that reports why a file is
 * refused and keeps the last value. booleanValue, unescapeValue and listValue decode single
 * values. Exec lines go both ways: execLine() applies quoting and then string escapes to each
 * argument, and execArguments() undoes them in reverse order, string escapes first and then quotes
 * through tokens(), before expanding field codes against an ExecContext.
 */
#include "BrindleCore/Launching/DesktopEntry.h"

#include <QList>

#include <algorithm>

namespace DesktopEntry {

namespace {
// These characters make execArgument quote an argument.
bool isReserved(QChar c) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// quoted is set when any part of the token was double-quoted; execArguments then keeps its field
// codes literal and keeps it even when it is empty.
struct Token {
    QString text;
    bool quoted = false;
};

// The Exec value split at blanks, double-quoted stretches joined into their argument with their
// escapes resolved. None for an open quote or a stray escape inside one.
std::optional<QList<Token>> tokens(const QString &line) {
    QList<Token> result;
    Token current;
    bool inToken = false;
    bool inQuotes = false;
    // A quote may open mid-token. For example, a"b c"d gives the single quoted token "ab cd".
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c == u'"') {
                inQuotes = false;
            } else if (c == u'\\') {
                // A backslash as the last character inside quotes makes the whole line unreadable.
                if (i + 1 >= line.size()) return std::nullopt;
                const QChar next = line.at(++i);
                // Only these four characters may follow a backslash inside quotes; any other, as
                // in "\x", refuses the line.
                if (next != u'"' && next != u'`' && next != u'$' && next != u'\\') return std::nullopt;
                current.text.append(next);
            } else {
                current.text.append(c);
            }
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inToken) result.append(current);
            current = Token{};
            inToken = false;
            continue;
        }
        // A quote alone also starts a token, so "" yields an empty quoted argument.
        inToken = true;
        if (c == u'"') {
            inQuotes = true;
            current.quoted = true;
        } else {
            current.text.append(c);
        }
    }
    if (inQuotes) return std::nullopt;
    if (inToken) result.append(current);
    return result;
}
} // namespace

// Lenient reading: lines are trimmed, and comment lines, key lines before any group, and lines
// with no key before '=' are skipped without complaint.
Groups parse(const QByteArray &bytes) {
    Groups groups;
    QString group;
    bool inGroup = false;
    for (const QByteArray &rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            inGroup = true;
            // A repeated header reopens its group with the keys it already has; a new header
            // creates an empty group.
            groups.insert(group, groups.value(group));
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0) continue;
        const QString key = line.left(equals).trimmed();
        Group &values = groups[group];
        // The first value of a key wins, unlike in parseKeyFile.
        if (!values.contains(key)) values.insert(key, line.mid(equals + 1).trimmed());
    }
    return groups;
}

namespace {
bool isAsciiSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

// "[name]" with blanks after it; the name not empty and free of brackets and control characters.
std::optional<QString> groupName(QStringView line) {
    // The name runs to the first ']', and only blanks may follow it: "[A]  " gives A, while "[A]b"
    // is no group line.
    if (!line.startsWith(u'[')) return std::nullopt;
    const qsizetype close = line.indexOf(u']');
    if (close < 0) return std::nullopt;
    for (const QChar c : line.mid(close + 1))
        if (c != u' ' && c != u'\t') return std::nullopt;
    // The name may still be empty or hold a '['; isGroupName decides.
    return line.mid(1, close - 1).toString();
}

bool isGroupName(QStringView name) {
    if (name.isEmpty()) return false;
    for (const QChar c : name)
        if (c == u'[' || c == u']' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

// A key, optionally with a "[locale]" of letters, digits and "-_.@"; no blank at either end.
bool isKeyName(QStringView key) {
    qsizetype end = 0;
    // The base name ends at the first '=', '[' or ']'.
    while (end < key.size() && key.at(end) != u'=' && key.at(end) != u'[' && key.at(end) != u']')
        ++end;
    // Rejects an empty base name and a blank at either end, so "Name [de]" fails.
    if (end == 0 || key.front() == u' ' || key.at(end - 1) == u' ') return false;
    if (end < key.size() && key.at(end) == u'[') {
        ++end;
        while (end < key.size() && (key.at(end).isLetterOrNumber() || key.at(end) == u'-' || key.at(end) == u'_' ||
                                    key.at(end) == u'.' || key.at(end) == u'@'))
            ++end;
        if (end >= key.size() || key.at(end) != u']') return false;
        ++end;
    }
    // Anything left after the base name or the locale fails, as in "Na]me".
    return end == key.size();
}
} // namespace

std::optional<KeyFile> parseKeyFile(const QByteArray &bytes, QString *why) {
    const auto invalid = [why](const QString &reason) -> std::optional<KeyFile> {
        if (why) *why = reason;
        return std::nullopt;
    };
    KeyFile file;
    QString group;
    bool inGroup = false;
    for (QByteArray rawLine : bytes.split('\n')) {
        // CRLF line ends are accepted.
        if (rawLine.endsWith('\r')) rawLine.chop(1);
        const QString whole = QString::fromUtf8(rawLine);
        qsizetype start = 0;
        // Only leading blanks are stripped; trailing blanks stay in the value, which is why
        // booleanValue trims them.
        while (start < whole.size() && isAsciiSpace(whole.at(start)))
            ++start;
        const QStringView line = QStringView(whole).mid(start);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (const auto name = groupName(line)) {
            if (!isGroupName(*name)) return invalid(QStringLiteral("Invalid group name: %1").arg(*name));
            // The first group seen becomes startGroup, the only group whose Encoding is checked.
            if (!inGroup) file.startGroup = *name;
            group = *name;
            inGroup = true;
            file.groups[group]; // a group with no keys is a group still
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // This covers a line with no '=' and a line whose key is empty.
        if (equals <= 0)
            return invalid(QStringLiteral("A line is not a key-value pair, group, or comment: %1").arg(line));
        if (!inGroup) return invalid(QStringLiteral("The file does not start with a group."));
        qsizetype keyEnd = equals;
        // Blanks before '=' belong to neither the key nor the value.
        while (keyEnd > 0 && isAsciiSpace(line.at(keyEnd - 1)))
            --keyEnd;
        const QStringView key = line.left(keyEnd);
        if (!isKeyName(key)) return invalid(QStringLiteral("Invalid key name: %1").arg(key));
        qsizetype valueStart = equals + 1;
        while (valueStart < line.size() && isAsciiSpace(line.at(valueStart)))
            ++valueStart;
        const QString value = line.mid(valueStart).toString();
        // Only UTF-8, in any letter case, is accepted.
        if (group == file.startGroup && key == u"Encoding" && value.compare(u"UTF-8", Qt::CaseInsensitive) != 0)
            return invalid(QStringLiteral("Unsupported encoding: %1").arg(value));
        file.groups[group].insert(key.toString(), value); // a later value replaces an earlier one
    }
    return file;
}

// Trailing blanks are ignored; the letter case is not, so "True" gives none.
std::optional<bool> booleanValue(QStringView value) {
    qsizetype end = value.size();
    while (end > 0 && isAsciiSpace(value.at(end - 1)))
        --end;
    const QStringView text = value.left(end);
    if (text == u"true" || text == u"1") return true;
    if (text == u"false" || text == u"0") return false;
    return std::nullopt;
}

QString unescapeValue(QStringView value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the end is kept as it is.
        if (c != u'\\' || i + 1 >= value.size()) {
            result.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        // For example, "a\sb" becomes "a b".
        case 's':
            result.append(u' ');
            break;
        case 'n':
            result.append(u'\n');
            break;
        case 't':
            result.append(u'\t');
            break;
        case 'r':
            result.append(u'\r');
            break;
        case '\\':
            result.append(u'\\');
            break;
        default:
            // Not a string escape: left for the next reader (the Exec quoting, a list's "\;").
            result.append(c);
            result.append(next);
        }
    }
    return result;
}

QStringList listValue(QStringView value) {
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // "\;" is taken as a literal ';' before the item is unescaped, so it never splits.
        if (c == u'\\' && i + 1 < value.size() && value.at(i + 1) == u';') {
            current.append(u';');
            ++i;
        } else if (c == u';') {
            items.append(unescapeValue(current));
            current.clear();
        } else {
            current.append(c);
        }
    }
    // A trailing ';' adds no empty item, so "a;b;" gives [a, b], while "a;;b" gives [a, "", b].
    if (!current.isEmpty()) items.append(unescapeValue(current));
    return items;
}

QString execArgument(const QString &argument) {
    QString quoted = argument;
    // A literal percent is doubled so that field-code expansion turns it back into one.
    quoted.replace(u'%', QStringLiteral("%%"));
    // The test uses the argument as given; '%' is not reserved, so 100% becomes 100%% without
    // quotes.
    const bool needsQuotes = argument.isEmpty() || std::any_of(argument.cbegin(), argument.cend(), isReserved);
    if (needsQuotes) {
        QString inner;
        for (const QChar c : std::as_const(quoted)) {
            // For example, say "hi" becomes "say \"hi\"" here, and then the next loop doubles the
            // backslashes. The reader unescapes those first and then resolves the quotes, getting
            // back say "hi".
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') inner.append(u'\\');
            inner.append(c);
        }
        quoted = u'"' + inner + u'"';
    }
    // Then the string-value escapes, which a reader resolves before the quoting.
    QString escaped;
    for (const QChar c : std::as_const(quoted)) {
        switch (c.unicode()) {
        case '\\':
            escaped.append(QStringLiteral("\\\\"));
            break;
        case '\n':
            escaped.append(QStringLiteral("\\n"));
            break;
        case '\t':
            escaped.append(QStringLiteral("\\t"));
            break;
        case '\r':
            escaped.append(QStringLiteral("\\r"));
            break;
        default:
            escaped.append(c);
        }
    }
    return escaped;
}

// Arguments are joined with single spaces, matching how tokens() splits them.
QString execLine(const QStringList &arguments) {
    QStringList parts;
    for (const QString &argument : arguments)
        parts.append(execArgument(argument));
    return parts.join(u' ');
}

std::optional<QStringList> execArguments(QStringView execValue, const ExecContext &context, QString *why) {
    const auto refuse = [why](const char *reason) {
        if (why) *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    // String escapes are resolved before splitting, the reverse of execArgument's order.
    const std::optional<QList<Token>> split = tokens(unescapeValue(execValue));
    if (!split) return refuse("its quoting is broken");
    if (split->isEmpty()) return refuse("it names no program");
    // The program holds no field code, whole or inside it: a link must never become (part of)
    // what runs. Only "%%", a plain percent sign, may stand in it.
    const QString &program = split->constFirst().text;
    for (qsizetype i = 0; i < program.size(); ++i) {
        // A lone '%' at the end of the program passes, and so does each "%%". Any other '%' code,
        // as in /bin/app%u, refuses the line.
        if (program.at(i) != u'%' || i + 1 >= program.size()) continue;
        if (program.at(i + 1) == u'%') {
            ++i;
            continue;
        }
        return refuse("its program holds a field code");
    }
    QStringList arguments;
    for (const Token &token : *split) {
        if (!token.quoted) {
            const QString &text = token.text;
            // A standalone %u, %U, %f or %F becomes the single target, or is dropped when there is
            // none.
            if (text == u"%u" || text == u"%U" || text == u"%f" || text == u"%F") {
                if (context.target) arguments.append(*context.target);
                continue;
            }
            if (text == u"%i") {
                // A standalone %i becomes two arguments, or none when there is no icon.
                if (!context.icon.isEmpty()) arguments << QStringLiteral("--icon") << context.icon;
                continue;
            }
        }
        QString expanded;
        const QString &text = token.text;
        // Inside a word, %% gives '%', and %u or %f give the target. %c gives the name and %k the
        // file path. Any other code, including %U inside a word, is dropped. For example,
        // --file=%f with target /tmp/a becomes --file=/tmp/a.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != u'%' || i + 1 >= text.size()) {
                expanded.append(c);
                continue;
            }
            const QChar code = text.at(++i);
            if (code == u'%') {
                expanded.append(u'%');
            } else if (token.quoted) {
                // Field codes have no meaning inside quotes.
                expanded.append(c);
                expanded.append(code);
            } else if (code == u'u' || code == u'f') {
                if (context.target) expanded.append(*context.target);
            } else if (code == u'c') {
                expanded.append(context.name);
            } else if (code == u'k') {
                expanded.append(context.filePath);
            }
        }
        // A code that expands to nothing takes its argument with it.
        if (expanded.isEmpty() && !token.quoted) continue;
        arguments.append(expanded);
    }
    // This also refuses a program that is empty after expansion, such as a quoted "".
    if (arguments.isEmpty() || arguments.constFirst().isEmpty()) return refuse("it names no program");
    return arguments;
}

} // namespace DesktopEntry
