/*
 * Finds a terminal program and starts it, detached, with a command placed after that terminal's
 * execute options. find builds an ordered candidate list ($TERMINAL trimmed, then
 * x-terminal-emulator, then the table below) and resolves each through executable against the
 * environment's PATH. It pairs the first hit with executeOptionsFor its resolved path. run then
 * starts that program with the environment's variables, home as the working folder and all three
 * standard streams on the null device.
 */
#include "BrindleApp/RowActions/TerminalLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
// One table entry: the file name a resolved program is compared with, and the options that go
// before the command.
struct KnownTerminal {
    const char *program;
    QStringList executeOptions;
};

// Each takes the command as separate arguments after these options (not as one string).
const QList<KnownTerminal> &knownTerminals() {
    // The order here is the fallback order find tries after $TERMINAL and x-terminal-emulator; an
    // empty option list means the command follows the program directly.
    static const QList<KnownTerminal> terminals = {
        {"gnome-terminal", {QStringLiteral("--")}},
        {"konsole", {QStringLiteral("-e")}},
        {"xfce4-terminal", {QStringLiteral("-x")}},
        {"mate-terminal", {QStringLiteral("-x")}},
        {"terminator", {QStringLiteral("-x")}},
        {"kitty", {}},
        {"alacritty", {QStringLiteral("-e")}},
        {"foot", {}},
        {"wezterm", {QStringLiteral("start"), QStringLiteral("--")}},
        {"urxvt", {QStringLiteral("-e")}},
        {"st", {QStringLiteral("-e")}},
        {"xterm", {QStringLiteral("-e")}},
    };
    return terminals;
}
} // namespace

QStringList TerminalLauncher::executeOptionsFor(const QString &program) {
    // Only the file name is compared, so "/usr/bin/konsole" and "konsole" both get "-e"; a name
    // not in the table falls through to "-e".
    const QString name = QFileInfo(program).fileName();
    for (const KnownTerminal &terminal : knownTerminals())
        if (name == QLatin1String(terminal.program)) return terminal.executeOptions;
    // x-terminal-emulator and most others.
    return {QStringLiteral("-e")};
}

std::optional<QString> TerminalLauncher::executable(const QString &name) const {
    if (name.isEmpty()) return std::nullopt;
    // An absolute path is taken only when it is an executable regular file; it is never looked up
    // in PATH.
    if (QDir::isAbsolutePath(name)) {
        const QFileInfo info(name);
        if (info.isFile() && info.isExecutable()) return name;
        return std::nullopt;
    }
    // A bare name only: a relative path would depend on the folder we were started in.
    if (name.contains(u'/')) return std::nullopt;
    // Entries of PATH that are not absolute, including the empty ones from "::" or a leading ':',
    // are dropped before the search.
    QStringList folders;
    for (const QString &folder : environment_.value(QStringLiteral("PATH")).value_or(QString()).split(u':'))
        if (QDir::isAbsolutePath(folder)) folders.append(folder);
    const QString found = QStandardPaths::findExecutable(name, folders);
    if (found.isEmpty()) return std::nullopt;
    return found;
}

std::optional<TerminalLauncher::Terminal> TerminalLauncher::find() const {
    QStringList candidates;
    // An empty or all-blank $TERMINAL trims to an empty name, which executable rejects, so the
    // search just moves on.
    if (const auto chosen = environment_.value(QStringLiteral("TERMINAL"))) candidates.append(chosen->trimmed());
    candidates.append(QStringLiteral("x-terminal-emulator"));
    for (const KnownTerminal &terminal : knownTerminals())
        candidates.append(QLatin1String(terminal.program));
    for (const QString &candidate : std::as_const(candidates))
        if (const auto program = executable(candidate)) return Terminal{*program, executeOptionsFor(*program)};
    return std::nullopt;
}

bool TerminalLauncher::run(const QStringList &command) const {
    const std::optional<Terminal> terminal = find();
    // find runs first, so an empty command still costs a PATH search before false is returned.
    if (!terminal || command.isEmpty()) return false;
    QProcess process;
    process.setProgram(terminal->program);
    // For wezterm and {"htop"} the arguments become "start", "--", "htop"; each element reaches
    // the terminal unsplit.
    process.setArguments(terminal->executeOptions + command);
    process.setProcessEnvironment(environment_.toProcessEnvironment());
    process.setWorkingDirectory(environment_.home());
    // All three streams go to the null device, so the terminal shares none of this process's input
    // or output.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Reports a program that could not be executed, without waiting for the window.
    return process.startDetached();
}
