/*
 * Turns raw inputs into ClaudeCodeSession records and orders them for display, with no state
 * shared between calls. desktopSession reads one desktop session file's JSON, uses openURL's id
 * check as its validity test, and asks the caller's transcript lookup for a time that both dates
 * the session and decides whether it is running. terminalProcesses picks the `claude` commands
 * that own a terminal out of a process listing, and terminalSession wraps each one as a running
 * session. visible then drops hidden completed sessions, sorts what is left and caps the count.
 */
#include "BrindleCore/ClaudeSessions/ClaudeCodeSessionParser.h"

#include "BrindleCore/CLIProcesses/CodexCLIProcessParser.h"
#include "BrindleCore/Foundation/LooseJson.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ClaudeCodeSessionParser {

namespace {
// The last component of a file path; empty for "/" or an empty path.
QString lastComponent(QStringView path) {
    // Trailing slashes go first, but one character is always left, so "/" stays "/" and is turned
    // into empty below; "/a/b//" becomes "/a/b" and gives "b". A path without a slash is returned
    // whole.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path == u"/") return {};
    const qsizetype slash = path.lastIndexOf(u'/');
    return (slash < 0 ? path : path.mid(slash + 1)).toString();
}

// None for a missing path, an empty one, or one that is only slashes (lastComponent gives empty
// for "/").
std::optional<QString> folderName(const std::optional<QString> &path) {
    if (!path || path->isEmpty()) return std::nullopt;
    QString name = lastComponent(*path);
    if (name.isEmpty()) return std::nullopt;
    return name;
}

// Only the last path component is compared, so "/usr/local/bin/claude" matches while "claude-foo"
// does not.
bool isClaudeCommand(QStringView piece) {
    const QString name = lastComponent(piece);
    // The npm package's native binary is "claude.exe"; started by its own path (npx, an alias),
    // that is the name the command line shows.
    return name == u"claude" || name == u"claude.exe";
}
} // namespace

std::optional<Date> date(const QJsonValue &value) {
    const std::optional<double> milliseconds = LooseJson::number(value);
    // Zero and negative values count as no time, so an unset field never dates a session at 1970.
    // For example, 1500 gives 1.5 seconds after 1970.
    if (!milliseconds || !std::isfinite(*milliseconds) || *milliseconds <= 0) return std::nullopt;
    return Date::fromSecondsSince1970(*milliseconds / 1000.0);
}

std::optional<QUrl> openURL(const QString &desktopSessionID) {
    // Anchored at both ends, so the id cannot carry "&", "=" or "/" into the query.
    static const QRegularExpression form(QStringLiteral("^local_[A-Za-z0-9-]{1,64}$"));
    if (!form.match(desktopSessionID).hasMatch()) return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("claude"));
    url.setHost(QStringLiteral("code"));
    url.setPath(QStringLiteral("/continue"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("session"), desktopSessionID);
    url.setQuery(query);
    if (!url.isValid()) return std::nullopt;
    return url;
}

// Any failure to parse, an id that openURL rejects, or "isArchived" set to true gives none. A
// missing or non-boolean "isArchived" counts as not archived.
std::optional<ClaudeCodeSession> desktopSession(const QByteArray &bytes, Date now,
                                                const TranscriptLookup &transcriptModifiedAt) {
    const std::optional<QJsonObject> object = LooseJson::parseObject(bytes);
    if (!object) return std::nullopt;
    const std::optional<QString> sessionID = LooseJson::string(*object, u"sessionId");
    if (!sessionID || !openURL(*sessionID)) return std::nullopt;
    if (LooseJson::boolean(object->value(u"isArchived")).value_or(false)) return std::nullopt;

    std::optional<QString> workingFolder;
    // "originCwd" wins over "cwd"; an empty value is skipped, as if it were absent.
    for (const QStringView key : {QStringView(u"originCwd"), QStringView(u"cwd")}) {
        const std::optional<QString> value = LooseJson::string(*object, key);
        if (value && !value->isEmpty()) {
            workingFolder = value;
            break;
        }
    }
    const std::optional<QString> folder = folderName(workingFolder);

    std::optional<Date> transcriptTime;
    // The lookup runs only when the file names a transcript and the function is set; its result is
    // used three times below.
    if (const auto transcriptID = LooseJson::string(*object, u"cliSessionId"); transcriptID && transcriptModifiedAt)
        transcriptTime = transcriptModifiedAt(*transcriptID);

    // Fallback chain: last activity, then creation, then the transcript's time. A session with
    // none of the three is not listed.
    std::optional<Date> activity = date(object->value(u"lastActivityAt"));
    if (!activity) activity = date(object->value(u"createdAt"));
    if (!activity) activity = transcriptTime;
    if (!activity) return std::nullopt;

    const std::optional<QJsonArray> pending = LooseJson::array(*object, u"pendingToolPermissions");
    const bool waiting = pending && !pending->isEmpty();
    // With the 60-second window, a transcript written 45 seconds ago makes the session running,
    // and one written 61 seconds ago does not.
    const bool running = transcriptTime && now.secondsSince(*transcriptTime) <= runningWindowSeconds;

    QString title = LooseJson::string(*object, u"title").value_or(QString()).trimmed();
    if (title.isEmpty()) title = folder.value_or(QStringLiteral("Claude Code"));

    ClaudeCodeSession session;
    session.id = *sessionID;
    session.title = title;
    session.folderName = folder;
    // The later of the recorded activity and the transcript write, so a transcript still being
    // written keeps the session near the top.
    session.lastActiveAt = transcriptTime ? std::max(*activity, *transcriptTime) : *activity;
    // Pending permissions outrank a fresh transcript: a session can be writing and still show as
    // waiting.
    session.status = waiting   ? ClaudeCodeSession::Status::waiting
                     : running ? ClaudeCodeSession::Status::running
                               : ClaudeCodeSession::Status::completed;
    session.origin = ClaudeCodeSession::DesktopOrigin{*sessionID};
    return session;
}

QList<CodexCLIProcess> terminalProcesses(const QString &processList) {
    QList<CodexCLIProcess> processes;
    for (const QStringView line : QStringView(processList).tokenize(u'\n', Qt::SkipEmptyParts)) {
        // Three leading fields: pid, terminal, and the remaining command line with its spaces
        // kept. Lines with fewer fields or a non-numeric pid are skipped.
        const QList<QStringView> parts = CodexCLIProcessParser::leadingFields(line, 3);
        if (parts.size() < 3) continue;
        bool ok = false;
        const qint64 pid = parts[0].toLongLong(&ok, 10);
        if (!ok) continue;
        if (CodexCLIProcessParser::isNoTerminal(parts[1])) continue;
        const QStringView commandLine = parts[2];
        // Any command line containing "--output-format" is left out.
        if (commandLine.contains(u"--output-format")) continue;
        QList<QStringView> pieces;
        for (const QStringView piece : commandLine.tokenize(u' ', Qt::SkipEmptyParts))
            pieces.append(piece);
        if (pieces.isEmpty()) continue;
        // The binary itself, or an interpreter running a script named claude.
        if (!isClaudeCommand(pieces[0]) && !(pieces.size() > 1 && isClaudeCommand(pieces[1]))) continue;
        // The terminal field is kept as printed.
        processes.append(CodexCLIProcess{pid, parts[1].toString()});
    }
    return processes;
}

// For pid 4242 in "/home/u/proj", this gives id "terminal:4242" and title "claude · proj"; with no
// folder the title is just "claude". The session is always running and is dated `now`.
ClaudeCodeSession terminalSession(const CodexCLIProcess &process, const std::optional<QString> &cwd, Date now) {
    ClaudeCodeSession session;
    session.folderName = folderName(cwd);
    session.id = QStringLiteral("terminal:") + QString::number(process.pid);
    session.title = QStringLiteral("claude");
    if (session.folderName) session.title += QStringLiteral(" · ") + *session.folderName;
    session.lastActiveAt = now;
    session.status = ClaudeCodeSession::Status::running;
    session.origin = ClaudeCodeSession::TerminalOrigin{process};
    return session;
}

QList<ClaudeCodeSession> visible(const QList<ClaudeCodeSession> &sessions, const QSet<QString> &hiddenIDs,
                                 qsizetype limit) {
    // Ordered by pointer, and only the sessions kept are copied: g++ 12 misreads the moves of the
    // records' variant inside a sort as reads of uninitialised memory.
    std::vector<const ClaudeCodeSession *> order;
    // The pointers point into `sessions`, which is const and outlives the call, so they stay valid
    // until the copy below.
    order.reserve(static_cast<size_t>(sessions.size()));
    for (const ClaudeCodeSession &session : sessions) {
        if (session.status == ClaudeCodeSession::Status::completed && hiddenIDs.contains(session.id)) continue;
        order.push_back(&session);
    }
    const auto isActive = [](const ClaudeCodeSession &s) { return s.status != ClaudeCodeSession::Status::completed; };
    // stable_sort keeps input order among equals. For an active terminal session, an active
    // desktop session and a completed one, the order is desktop, terminal, completed, whatever
    // their times.
    std::stable_sort(order.begin(), order.end(), [&](const ClaudeCodeSession *a, const ClaudeCodeSession *b) {
        if (isActive(*a) != isActive(*b)) return isActive(*a);
        if (isActive(*a) && a->isDesktop() != b->isDesktop()) return a->isDesktop();
        return a->lastActiveAt > b->lastActiveAt;
    });
    // A negative limit is clamped to zero; a limit larger than the list keeps every session.
    const auto count = std::min(order.size(), static_cast<size_t>(std::max<qsizetype>(limit, 0)));
    QList<ClaudeCodeSession> shown;
    shown.reserve(static_cast<qsizetype>(count));
    for (size_t index = 0; index < count; ++index)
        shown.append(*order[index]);
    return shown;
}

} // namespace ClaudeCodeSessionParser
