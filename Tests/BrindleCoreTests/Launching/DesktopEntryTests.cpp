/*
 * Checks the desktop-entry helpers against the key-file format: how one Exec argument is written,
 * that whole Exec lines read back to the same arguments, how field codes expand from an
 * ExecContext or make a line refused, and how parse and parseKeyFile split text into groups and
 * keys. readExec is a second, separate reader used to cross-check execLine. It undoes the string
 * escapes first, then splits on double quotes and blanks, and only then collapses doubled percent
 * signs. Case tables run under SCOPED_TRACE, so a failing row is named in the output.
 */
#include "BrindleCore/Launching/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

// A reader of the Exec key written here from the format's own rules, apart from the one under
// test: the string escapes first, then the double-quoted arguments, then "%%".
QStringList readExec(const QString &value) {
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // The pre-increment consumes the escaped character, so the loop does not read it a
            // second time.
            const QChar next = value[++i];
            if (next == 's')
                unescaped += ' ';
            else if (next == 'n')
                unescaped += '\n';
            else if (next == 't')
                unescaped += '\t';
            else if (next == 'r')
                unescaped += '\r';
            else if (next == '\\')
                unescaped += '\\';
            else
                unescaped += QString('\\') + next;
        } else {
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    // started records that an argument has begun even when nothing was added to it, so a bare pair
    // of double quotes still yields one empty argument.
    bool started = false, quoted = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        // Inside quotes a backslash takes the next character literally. For example, the written
        // text "/opt/a\\"b" becomes "/opt/a\"b" after the first pass, and then /opt/a"b after this
        // one.
        if (quoted && c == '\\') {
            current += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if (!quoted && c == ' ') {
            if (started) arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    // The last argument has no blank after it to end it.
    if (started) arguments << current;
    // Doubled percent signs are collapsed per argument and only after splitting, so the same rule
    // applies inside and outside quotes.
    for (QString &argument : arguments)
        argument.replace("%%", "%");
    return arguments;
}

// Each row pairs an argument with the exact text execArgument must write. A plain path is left
// bare, and so is a percent sign, which is only doubled. A blank, either quote, a backslash, a
// dollar, a newline or an empty string forces double quotes. Inside quotes the quoting escape is
// escaped again for the string layer, so one backslash is written as four characters, a dollar
// gets two backslashes before it, and a newline becomes the two characters \n.
TEST(DesktopEntryTests, ExecArgumentsAreQuotedOnlyWhereTheFormatAsks) {
    struct Case {
        const char *name;
        QString argument;
        QString written;
    };
    const Case cases[] = {
        {"plain path", "/usr/local/bin/BrindleApp", "/usr/local/bin/BrindleApp"},
        {"blank", "/opt/My Apps/Brindle", "\"/opt/My Apps/Brindle\""},
        {"double quote", "/opt/a\"b", "\"/opt/a\\\\\"b\""},
        {"single quote", "/opt/it's", "\"/opt/it's\""},
        {"backslash", "/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
        {"dollar", "/opt/$HOME", "\"/opt/\\\\$HOME\""},
        {"percent", "/opt/100%/app", "/opt/100%%/app"},
        {"newline", "/opt/a\nb", "\"/opt/a\\nb\""},
        {"empty", "", "\"\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopEntry::execArgument(c.argument), c.written);
    }
}

// Every program path, including blanks, both quotes, backslashes, shell syntax, percent signs, a
// tab, a newline and non-Latin text, is written with two more arguments. The result must read back
// unchanged through readExec and through execArguments.
TEST(DesktopEntryTests, WrittenExecLinesReadBackToTheSameArguments) {
    const QStringList programs = {
        "/usr/local/bin/BrindleApp", "/home/ann/My Apps/Brindle", "/tmp/o'neil/\"x\"/app", "/tmp/back\\slash\\\\two",
        "/tmp/$(rm -rf ~)/`id`/app", "/tmp/100% sure/%u",         "/tmp/tab\there\nline",  "/tmp/中文 路径/程序",
    };
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        const QStringList arguments{program, "--flag", "a;b"};
        const QString line = DesktopEntry::execLine(arguments);
        // A raw newline in the value would split the Exec key across two lines of the file.
        EXPECT_FALSE(line.contains('\n')) << "one line of the file";
        EXPECT_EQ(readExec(line), arguments);
        // And the program's own reader agrees, with no field code to expand.
        EXPECT_EQ(DesktopEntry::execArguments(line, {}), std::optional<QStringList>(arguments));
    }
}

// The context supplies what the codes become. %u and %U become the target as a single argument,
// even when glued to other text. %i becomes two arguments, --icon and the icon. %c becomes the
// name and %k the file path. %d and %m disappear. Inside quotes %% becomes % while the %u beside
// it stays literal. An open quote, a backslash before an ordinary letter inside quotes, a code as
// the program, and an empty line each give nullopt.
TEST(DesktopEntryTests, FieldCodesExpandToTheTargetAsOneArgument) {
    DesktopEntry::ExecContext context;
    context.target = "codex://threads/0000aaaa-1111-4222-8333-444455556666";
    context.name = "Codex";
    context.icon = "codex";
    context.filePath = "/usr/share/applications/codex.desktop";
    struct Case {
        const char *name;
        QString exec;
        std::optional<QStringList> arguments;
    };
    const Case cases[] = {
        {"url", "codex-desktop %u", QStringList{"codex-desktop", *context.target}},
        {"url list", "/opt/Codex/codex --open %U", QStringList{"/opt/Codex/codex", "--open", *context.target}},
        {"embedded", "app --url=%u", QStringList{"app", "--url=" + *context.target}},
        {"icon, name, file", "app %i %c %k",
         QStringList{"app", "--icon", "codex", "Codex", "/usr/share/applications/codex.desktop"}},
        {"deprecated codes vanish", "app %d %m x", QStringList{"app", "x"}},
        {"quoted program", "\"/opt/My Codex/codex\" %u", QStringList{"/opt/My Codex/codex", *context.target}},
        {"percent kept in quotes", "app \"50%% %u\"", QStringList{"app", "50% %u"}},
        {"open quote", "app \"x", std::nullopt},
        {"bad escape in quotes", "app \"\\\\q\"", std::nullopt},
        {"a code as the program", "%u x", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopEntry::execArguments(c.exec, context), c.arguments);
    }
    // An empty context has no target, so %U is dropped entirely rather than left as an empty
    // argument.
    EXPECT_EQ(DesktopEntry::execArguments(QString("app %U"), {}), std::optional<QStringList>(QStringList{"app"}))
        << "no target: the code is dropped";
}

// A field code anywhere in the program argument makes the call fail with that exact reason. This
// holds whether the code is glued to a path, inside a quoted path, or next to other codes. So no
// context value can become part of the program path. A doubled percent sign in the program is
// allowed and collapses to one.
TEST(DesktopEntryTests, AProgramHoldingAFieldCodeIsRefusedNeverSpliced) {
    DesktopEntry::ExecContext context;
    context.target = "codex://threads/0000aaaa-1111-4222-8333-444455556666";
    context.name = "Codex";
    for (const QString &exec : {QString("/opt/app%u"), QString("/opt/app%u %u"), QString("\"/opt/my app%f\" %u"),
                                QString("/opt/%capp"), QString("app%k --x")}) {
        SCOPED_TRACE(exec.toStdString());
        QString why;
        EXPECT_EQ(DesktopEntry::execArguments(exec, context, &why), std::nullopt);
        EXPECT_EQ(why, "its program holds a field code");
    }
    EXPECT_EQ(DesktopEntry::execArguments(QString("/opt/50%%app %u"), context),
              std::optional<QStringList>(QStringList{"/opt/50%app", *context.target}))
        << "a doubled percent sign is no field code";
}

// parse skips comments and any key that comes before the first group. It trims blanks around the
// key and the equals sign, keeps the first of a repeated key, and leaves values escaped. listValue
// splits on unescaped semicolons, drops the trailing empty element and turns \; into ;.
// unescapeValue turns a\sb\\n\n into "a b", a backslash, an n, and then a newline.
TEST(DesktopEntryTests, GroupsAndListsFollowTheFormat) {
    const DesktopEntry::Groups groups =
        DesktopEntry::parse("# comment\nstray=1\n[Desktop Entry]\nName = Codex\n"
                            "Name=Second\nMimeType=x-scheme-handler/codex;a\\;b;\n\n"
                            "[Default Applications]\nx-scheme-handler/codex=c.desktop\n");
    EXPECT_EQ(groups.size(), 2);
    EXPECT_EQ(groups["Desktop Entry"]["Name"], "Codex") << "the first of a repeated key";
    EXPECT_EQ(DesktopEntry::listValue(groups["Desktop Entry"]["MimeType"]),
              QStringList({"x-scheme-handler/codex", "a;b"}));
    EXPECT_EQ(groups["Default Applications"]["x-scheme-handler/codex"], "c.desktop");
    EXPECT_EQ(DesktopEntry::unescapeValue(u"a\\sb\\\\n\\n"), "a b\\n\n");
}

// parseKeyFile is stricter than parse. It trims group headers and the blanks around keys and
// values, accepts CR LF line ends, and keeps the last of a repeated key. A repeated group adds to
// the first one, the first group becomes startGroup, and a localized key keeps its full bracketed
// name.
TEST(DesktopEntryTests, AKeyFileIsReadAsGLibReadsIt) {
    const auto file = DesktopEntry::parseKeyFile("# comment\n\n  [Desktop Entry]  \r\nName = Codex\n"
                                                 "Name=Second\n\tHidden =  1  \nName[zh_CN]=代码\n"
                                                 "[Other]\nA=1\n[Desktop Entry]\nExec=codex\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->startGroup, "Desktop Entry");
    const DesktopEntry::Group entry = file->groups.value("Desktop Entry");
    EXPECT_EQ(entry.value("Name"), "Second") << "the last of a repeated key";
    EXPECT_EQ(entry.value("Exec"), "codex") << "a repeated group adds to the first";
    EXPECT_EQ(entry.value("Name[zh_CN]"), "代码");
    EXPECT_EQ(DesktopEntry::booleanValue(entry.value("Hidden")), true);

    // Each of these texts must be refused with a non-empty reason. That covers a stray line, an
    // empty key or group, a key outside any group, text after a header, a blank in a locale, a
    // bracket inside a key, and an Encoding other than the accepted one.
    const struct {
        const char *what;
        QByteArray text;
    } invalid[] = {
        {"a line of words", "[Desktop Entry]\nName=a\nwords\n"},
        {"an empty key", "[Desktop Entry]\n=a\n"},
        {"a key before any group", "Name=a\n[Desktop Entry]\n"},
        {"text after a group", "[Desktop Entry] x\n"},
        {"an empty group", "[]\n"},
        {"a bad locale", "[Desktop Entry]\nName[zh CN]=a\n"},
        {"a bracket in a key", "[Desktop Entry]\nNa]me=a\n"},
        {"another encoding", "[Desktop Entry]\nEncoding=Legacy-Mixed\n"},
    };
    for (const auto &c : invalid) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(DesktopEntry::parseKeyFile(c.text, &why));
        EXPECT_FALSE(why.isEmpty());
    }
    // Blanks inside a key, unlike blanks around it, are accepted.
    EXPECT_TRUE(DesktopEntry::parseKeyFile("[Desktop Entry]\nA key=spaces inside are kept\n"));

    // Only lowercase true and false, or 1 and 0, are booleans, and trailing blanks are ignored.
    // Other capitalization, yes, an empty string and 10 all give nullopt.
    for (const auto &[text, value] : std::vector<std::pair<QString, std::optional<bool>>>{{"true", true},
                                                                                          {"1", true},
                                                                                          {"false", false},
                                                                                          {"0", false},
                                                                                          {"true \t", true},
                                                                                          {"True", std::nullopt},
                                                                                          {"yes", std::nullopt},
                                                                                          {"", std::nullopt},
                                                                                          {"10", std::nullopt}}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(DesktopEntry::booleanValue(text), value);
    }
}

} // namespace
