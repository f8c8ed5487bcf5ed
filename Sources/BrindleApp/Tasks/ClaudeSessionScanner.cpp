/*
 * Collects Claude Code sessions from two sources and joins them, desktop ones first. The desktop
 * half walks two folder levels below each session root for local_*.json files. It keeps the
 * fileLimit newest by modification time, rereads each under a size cap and passes the bytes to
 * ClaudeCodeSessionParser with a lookup for transcript times. The terminal half runs ps once and
 * builds a session for each matching process, with its working folder read from the /proc link.
 */
#include "BrindleApp/Tasks/ClaudeSessionScanner.h"

#include "BrindleApp/Tasks/ProcessOutput.h"
#include "BrindleCore/CLIProcesses/CodexCLIProcessParser.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSessionParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// A candidate session file, with its modification time when the file system gave a valid one; the
// time is used only to order candidates.
struct SessionFile {
    QString path;
    std::optional<Date> modified;
};

std::optional<Date> modificationDate(const QFileInfo &info) {
    const QDateTime time = info.fileTime(QFileDevice::FileModificationTime);
    if (!time.isValid()) return std::nullopt;
    return Date::fromQDateTime(time);
}
} // namespace

ClaudeSessionScanner::ClaudeSessionScanner(Environment environment, std::shared_ptr<ProcessRunner> runner,
                                           QString procRoot)
    : environment_(std::move(environment)), runner_(std::move(runner)), procRoot_(std::move(procRoot)) {}

QList<ClaudeCodeSession> ClaudeSessionScanner::scan(Date now) const {
    return desktopSessions(now) + terminalSessions(now);
}

QStringList ClaudeSessionScanner::sessionRoots() const {
    return {environment_.home() + QStringLiteral("/Library/Application Support/Claude/claude-code-sessions"),
            environment_.configHome() + QStringLiteral("/Claude/claude-code-sessions")};
}

QStringList ClaudeSessionScanner::children(const QString &folder) {
    QStringList folders;
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort))
        folders.append(entry.filePath());
    return folders;
}

// Expects the layout <root>/<folder>/<folder>/local_*.json, so files at other depths are not
// found; a root that does not exist lists no children, so either root may be absent.
QList<ClaudeCodeSession> ClaudeSessionScanner::desktopSessions(Date now) const {
    QList<SessionFile> files;
    for (const QString &root : sessionRoots()) {
        for (const QString &first : children(root)) {
            for (const QString &second : children(first)) {
                const QDir dir(second);
                const auto entries = dir.entryInfoList(
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
                for (const QFileInfo &entry : entries)
                    if (entry.fileName().startsWith(QStringLiteral("local_")) && entry.suffix() == u"json")
                        files.append({entry.filePath(), modificationDate(entry)});
            }
        }
    }
    // With no candidates the projects folder is not even listed.
    if (files.isEmpty()) return {};

    const QStringList projects = children(environment_.home() + QStringLiteral("/.claude/projects"));
    // Gives the parser a transcript's modification time by id: the id must look like a UUID before
    // it is joined into a path, and the first project folder in listing order holding <id>.jsonl
    // with a valid time wins.
    const ClaudeCodeSessionParser::TranscriptLookup transcriptModifiedAt =
        [&projects](const QString &transcriptID) -> std::optional<Date> {
        if (!CodexCLIProcessParser::isUUID(transcriptID)) return std::nullopt;
        for (const QString &project : projects) {
            const QFileInfo transcript(project + u'/' + transcriptID + QStringLiteral(".jsonl"));
            if (!transcript.exists()) continue;
            if (const auto time = modificationDate(transcript)) return time;
        }
        return std::nullopt;
    };

    // Chosen by time before any file is read: files past the limit are never opened.
    std::stable_sort(files.begin(), files.end(), [](const SessionFile &a, const SessionFile &b) {
        // Newest first. A file without a time compares as this fixed early moment and sorts last,
        // and the stable sort keeps listing order among equal times.
        const Date distantPast = Date::fromSecondsSince1970(-62135596800.0);
        return a.modified.value_or(distantPast) > b.modified.value_or(distantPast);
    });
    // For example 55 candidates leave the 40 newest.
    if (files.size() > fileLimit) files.resize(fileLimit);

    QList<ClaudeCodeSession> sessions;
    for (const SessionFile &candidate : std::as_const(files)) {
        const QFileInfo info(candidate.path);
        // Checked again because the file may have changed since listing: a symlink, a non-file or
        // a file over fileSizeLimit is skipped rather than followed or read.
        if (!info.exists() || !info.isFile() || info.isSymLink() || info.size() > fileSizeLimit) continue;
        QFile file(candidate.path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Bounded even if the file grew since it was looked at.
        const QByteArray bytes = file.read(fileSizeLimit + 1);
        if (bytes.size() > fileSizeLimit) continue;
        if (auto session = ClaudeCodeSessionParser::desktopSession(bytes, now, transcriptModifiedAt))
            sessions.append(std::move(*session));
    }
    return sessions;
}

// The trailing '=' on each ps field suppresses the header line; any nonzero exit of ps gives no
// terminal sessions rather than a partial list.
QList<ClaudeCodeSession> ClaudeSessionScanner::terminalSessions(Date now) const {
    const std::optional<QString> ps = ProcessOutput::firstExecutable(ProcessOutput::psCandidates());
    if (!ps) return {};
    const std::optional<QString> processList =
        ProcessOutput::run(*runner_, *ps, {QStringLiteral("-axo"), QStringLiteral("pid=,tty=,args=")}, false);
    if (!processList) return {};
    QList<ClaudeCodeSession> sessions;
    for (const CodexCLIProcess &process : ClaudeCodeSessionParser::terminalProcesses(*processList))
        sessions.append(ClaudeCodeSessionParser::terminalSession(process, workingDirectory(process.pid), now));
    return sessions;
}

// An empty target, as for a process that is gone or a link that cannot be read, means no folder.
std::optional<QString> ClaudeSessionScanner::workingDirectory(qint64 pid) const {
    const QString target = QFileInfo(procRoot_ + u'/' + QString::number(pid) + QStringLiteral("/cwd")).symLinkTarget();
    if (target.isEmpty()) return std::nullopt;
    return target;
}
