#pragma once

#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/ProcessRunner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Finds the Claude Code sessions: the desktop app's session files and the `claude` processes
// running in terminals. Reads at most `fileLimit` files of at most `fileSizeLimit` bytes, runs
// `ps` once per scan. Blocking and stateless: for a worker thread.
class ClaudeSessionScanner {
public:
    static constexpr int fileLimit = 40;
    static constexpr qint64 fileSizeLimit = 2097152;

    explicit ClaudeSessionScanner(Environment environment,
                                  std::shared_ptr<ProcessRunner> runner = std::make_shared<QProcessRunner>(),
                                  QString procRoot = QStringLiteral("/proc"));

    // Desktop sessions first, then terminal sessions, both read with the same `now`.
    QList<ClaudeCodeSession> scan(Date now) const;
    QList<ClaudeCodeSession> desktopSessions(Date now) const;
    QList<ClaudeCodeSession> terminalSessions(Date now) const;

    // Where the desktop app keeps its session folders: the macOS location under HOME, then
    // $XDG_CONFIG_HOME/Claude, where its Linux builds keep their data.
    QStringList sessionRoots() const;
    // The visible subfolders of a folder, in listing order.
    static QStringList children(const QString &folder);
    // The process's working folder, from its /proc link.
    std::optional<QString> workingDirectory(qint64 pid) const;

private:
    Environment environment_;
    std::shared_ptr<ProcessRunner> runner_;
    QString procRoot_;
};
