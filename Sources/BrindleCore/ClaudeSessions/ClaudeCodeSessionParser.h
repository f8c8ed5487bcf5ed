#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/Foundation/Date.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The pure rules of the Claude Code session list.
namespace ClaudeCodeSessionParser {
// A session whose transcript was written at most this long ago is running.
inline constexpr double runningWindowSeconds = 60;

// Transcript id to the transcript's modification time, when there is one.
using TranscriptLookup = std::function<std::optional<Date>(const QString &transcriptID)>;

// One session file of the desktop app; none when it is not a listable session (no valid id,
// archived, or no time at all).
std::optional<ClaudeCodeSession> desktopSession(const QByteArray &bytes, Date now,
                                                const TranscriptLookup &transcriptModifiedAt);
// claude://code/continue?session=<id>, only for ids of the form "local_" + 1 to 64 of
// [A-Za-z0-9-].
std::optional<QUrl> openURL(const QString &desktopSessionID);
// The `claude` processes in terminals, in line order, from `ps -axo pid=,tty=,args=`.
QList<CodexCLIProcess> terminalProcesses(const QString &processList);
ClaudeCodeSession terminalSession(const CodexCLIProcess &process, const std::optional<QString> &cwd, Date now);

// The sessions on show: completed sessions whose id is hidden are dropped (an active session
// stays even when hidden); then active before completed, among active ones desktop before
// terminal, then the latest activity first, ties keeping their order; at most `limit` of them
// (none for a negative limit).
QList<ClaudeCodeSession> visible(const QList<ClaudeCodeSession> &sessions, const QSet<QString> &hiddenIDs,
                                 qsizetype limit);

// A positive finite JSON number of milliseconds since 1970; anything else gives none.
std::optional<Date> date(const QJsonValue &value);
} // namespace ClaudeCodeSessionParser
