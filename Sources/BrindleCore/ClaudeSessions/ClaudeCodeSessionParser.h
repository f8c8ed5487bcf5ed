#pragma once

#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"

#include <QList>
#include <QSet>
#include <QString>

// The pure rules of the Claude Code session list.
namespace ClaudeCodeSessionParser {
// The sessions on show: completed sessions whose id is hidden are dropped (an active session
// stays even when hidden); then active before completed, among active ones desktop before
// terminal, then the latest activity first, ties keeping their order; at most `limit` of them
// (none for a negative limit).
QList<ClaudeCodeSession> visible(const QList<ClaudeCodeSession> &sessions, const QSet<QString> &hiddenIDs,
                                 qsizetype limit);
} // namespace ClaudeCodeSessionParser
