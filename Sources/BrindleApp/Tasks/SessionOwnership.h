#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/Foundation/ProcessRunner.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Environment;

// Who holds the Codex sessions open: every session whose thread-writer lock some process holds
// (`owned`), and among them those held by a Codex command-line process in a terminal (`cli`).
struct SessionOwnership {
    QHash<QString, CodexCLIProcess> cli;
    QSet<QString> owned;

    bool operator==(const SessionOwnership &) const = default;
};

// Finds the session owners. The lock holders come from the open-file links under /proc (lsof is
// not installed everywhere and walks far more than the few lock files asked about); what each
// holder is comes from one `ps` run. Never fails: whatever cannot be read gives nothing.
// Blocking, stateless: any thread.
class SessionOwnershipReader {
public:
    explicit SessionOwnershipReader(QString lockFolder,
                                    std::shared_ptr<ProcessRunner> runner = std::make_shared<QProcessRunner>(),
                                    QString procRoot = QStringLiteral("/proc"));

    // <home>/.codex/thread-writer-locks.
    static QString defaultLockFolder(const Environment &environment);

    SessionOwnership read() const;

    // The lock files worth asking about: "<UUID>.lock", in listing order.
    QStringList lockFiles() const;
    // Session id (the lock's name, letter for letter) to the id of a process that holds the lock
    // open; of several holders, the one with the larger process id.
    QHash<QString, qint64> lockHolders(const QStringList &lockPaths) const;

private:
    QString lockFolder_;
    std::shared_ptr<ProcessRunner> runner_;
    QString procRoot_;
};
