/*
 * Works out which Codex sessions are held open and by what. lockFiles lists <UUID>.lock files, and
 * lockHolders matches their resolved paths against every readable /proc/<pid>/fd link. read then
 * runs ps once on the distinct holder pids so CodexCLIProcessParser can pick out the terminal
 * processes. Each stage returns empty when the one before found nothing, so ps is never started
 * without holders.
 */
#include "BrindleApp/Tasks/SessionOwnership.h"

#include "BrindleApp/Tasks/ProcessOutput.h"
#include "BrindleCore/CLIProcesses/CodexCLIProcessParser.h"
#include "BrindleCore/Foundation/Environment.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

SessionOwnershipReader::SessionOwnershipReader(QString lockFolder, std::shared_ptr<ProcessRunner> runner,
                                               QString procRoot)
    : lockFolder_(std::move(lockFolder)), runner_(std::move(runner)), procRoot_(std::move(procRoot)) {}

QString SessionOwnershipReader::defaultLockFolder(const Environment &environment) {
    return environment.home() + QStringLiteral("/.codex/thread-writer-locks");
}

QStringList SessionOwnershipReader::lockFiles() const {
    QStringList paths;
    const QDir folder(lockFolder_);
    for (const QString &name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::NoSort)) {
        if (!name.endsWith(QStringLiteral(".lock"))) continue;
        // Five characters is the length of ".lock"; only the remaining stem must be a UUID.
        if (!CodexCLIProcessParser::isUUID(QStringView(name).chopped(5))) continue;
        paths.append(folder.filePath(name));
    }
    return paths;
}

QHash<QString, qint64> SessionOwnershipReader::lockHolders(const QStringList &lockPaths) const {
    // The kernel names an open file by its resolved path.
    QHash<QString, QString> sessionByPath;
    for (const QString &path : lockPaths) {
        const QFileInfo info(path);
        // An empty canonical path means the file is gone or cannot be resolved, so that lock is
        // left out.
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty()) sessionByPath.insert(resolved, info.completeBaseName());
    }
    QHash<QString, qint64> holders;
    if (sessionByPath.isEmpty()) return holders;

    QList<qint64> pids;
    for (const QString &entry : QDir(procRoot_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (isNumber && pid > 0) pids.append(pid);
    }
    // Ascending order matters: a later insert overwrites an earlier one, so if pids 120 and 450
    // both hold a lock the session maps to 450.
    std::sort(pids.begin(), pids.end());
    for (const qint64 pid : std::as_const(pids)) {
        const QDir descriptors(procRoot_ + u'/' + QString::number(pid) + QStringLiteral("/fd"));
        // Other users' processes are not readable, and cannot hold this user's locks anyway.
        for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = QFileInfo(descriptors.filePath(fd)).symLinkTarget();
            const auto found = sessionByPath.constFind(target);
            if (found != sessionByPath.cend()) holders.insert(*found, pid);
        }
    }
    return holders;
}

SessionOwnership SessionOwnershipReader::read() const {
    const QStringList locks = lockFiles();
    if (locks.isEmpty()) return {};
    const QHash<QString, qint64> owners = lockHolders(locks);

    // Holders are deduplicated for the -p list: owners {A:450, B:450, C:120} give "120,450".
    QList<qint64> pids = owners.values();
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    if (pids.isEmpty()) return {};

    const std::optional<QString> ps = ProcessOutput::firstExecutable(ProcessOutput::psCandidates());
    if (!ps) return {};
    QStringList pidTexts;
    for (const qint64 pid : std::as_const(pids))
        pidTexts.append(QString::number(pid));
    const std::optional<QString> processList = ProcessOutput::run(
        *runner_, *ps,
        {QStringLiteral("-o"), QStringLiteral("pid=,tty=,comm=,args="), QStringLiteral("-p"), pidTexts.join(u',')},
        false);
    // If ps is missing or fails, the whole result is empty, owned included.
    if (!processList) return {};

    SessionOwnership ownership;
    ownership.cli = CodexCLIProcessParser::sessions(owners, *processList);
    // owned takes every session that has a holder, whether or not the parser recognised that
    // holder as a terminal process.
    for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner)
        ownership.owned.insert(owner.key());
    return ownership;
}
