/*
 * Finds the tmux pane whose terminal device matches a given tty and brings it forward. activate
 * normalises the tty with devicePath, looks for tmux in the environment's PATH, lists every pane,
 * and takes the first whose device matches exactly. It selects that pane's window and the pane,
 * then asks the session's clients for their pids and hands each to ancestry_ until one raises a
 * window. Each tmux call goes through tmux(), which runs it with the shared ProcessRunner under
 * the environment, a timeout and an output cap, and yields standard output only on success.
 */
#include "BrindleApp/RowActions/TerminalTabs.h"

#include "Platform/Workspace/WindowActivator.h"

#include <QDir>
#include <QStandardPaths>

TerminalTabs::TerminalTabs(Environment environment, std::shared_ptr<ProcessRunner> runner, WindowActivator &windows,
                           ProcessAncestry ancestry)
    : environment_(std::move(environment)), runner_(std::move(runner)), windows_(windows),
      ancestry_(std::move(ancestry)) {}

std::optional<QString> TerminalTabs::devicePath(const QString &tty) {
    const QString name = tty.trimmed();
    // These are the names a process list shows for a process with no terminal, so they give no
    // device.
    if (name.isEmpty() || name == u"?" || name == u"??" || name == u"-") return std::nullopt;
    // An absolute name is kept as is; "pts/3" becomes "/dev/pts/3".
    if (name.startsWith(u'/')) return name;
    return QStringLiteral("/dev/") + name;
}

std::optional<QString> TerminalTabs::tmux(const QString &program, const QStringList &arguments) const {
    ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    request.environment = environment_.toProcessEnvironment();
    request.timeoutMilliseconds = tmuxTimeoutMilliseconds;
    // Output is capped at 1 << 20 = 1048576 bytes per call.
    request.outputLimit = 1 << 20;
    const ProcessOutcome outcome = runner_->run(request);
    // When the outcome does not report success there is no text, and each caller treats that as a
    // failure.
    if (!outcome.succeeded()) return std::nullopt;
    return QString::fromUtf8(outcome.standardOutput);
}

bool TerminalTabs::activate(const QString &tty) {
    const std::optional<QString> device = devicePath(tty);
    if (!device) return false;
    QStringList path;
    // PATH is filtered the same way as in TerminalLauncher: only absolute folders are searched.
    for (const QString &folder : environment_.value(QStringLiteral("PATH")).value_or(QString()).split(u':'))
        if (QDir::isAbsolutePath(folder)) path.append(folder);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tmux"), path);
    if (program.isEmpty()) return false;

    // No server, no panes: tmux fails and nothing is found. Blanks part the fields: tmux prints
    // control characters of a format as "_", and no device path or tmux id holds a blank.
    const std::optional<QString> panes =
        tmux(program, {QStringLiteral("list-panes"), QStringLiteral("-a"), QStringLiteral("-F"),
                       QStringLiteral("#{pane_tty} #{session_id} #{window_id} #{pane_id}")});
    if (!panes) return false;
    for (const QString &line : panes->split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ');
        // The device must equal the first field exactly; lines with a different field count are
        // skipped.
        if (fields.size() != 4 || fields.at(0) != *device) continue;
        const QString &session = fields.at(1);
        const QString &window = fields.at(2);
        const QString &pane = fields.at(3);
        // A failed select ends the search with false instead of trying later lines.
        if (!tmux(program, {QStringLiteral("select-window"), QStringLiteral("-t"), window})) return false;
        if (!tmux(program, {QStringLiteral("select-pane"), QStringLiteral("-t"), pane})) return false;
        // The pane is in front inside tmux now; the terminal window showing it is raised when one
        // of the session's clients runs in a window we can reach.
        const std::optional<QString> clients =
            tmux(program, {QStringLiteral("list-clients"), QStringLiteral("-t"), session, QStringLiteral("-F"),
                           QStringLiteral("#{client_pid}")});
        // If list-clients fails the list is empty, so no window is raised, yet the pane counts as
        // found and true is returned.
        for (const QString &client : clients.value_or(QString()).split(u'\n', Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 pid = client.trimmed().toLongLong(&ok);
            // Pids that do not parse are skipped; the loop stops at the first client whose owning
            // window ancestry_ activates.
            if (ok && ancestry_.activateOwner(pid, windows_)) break;
        }
        return true;
    }
    // No pane matched the device.
    return false;
}
