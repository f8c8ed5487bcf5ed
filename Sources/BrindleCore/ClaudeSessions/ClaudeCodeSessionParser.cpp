#include "BrindleCore/ClaudeSessions/ClaudeCodeSessionParser.h"

#include <algorithm>

namespace ClaudeCodeSessionParser {

QList<ClaudeCodeSession> visible(const QList<ClaudeCodeSession> &sessions, const QSet<QString> &hiddenIDs,
                                 qsizetype limit) {
    QList<ClaudeCodeSession> shown;
    shown.reserve(sessions.size());
    for (const ClaudeCodeSession &session : sessions) {
        if (session.status == ClaudeCodeSession::Status::completed && hiddenIDs.contains(session.id)) continue;
        shown.append(session);
    }
    const auto isActive = [](const ClaudeCodeSession &s) { return s.status != ClaudeCodeSession::Status::completed; };
    std::stable_sort(shown.begin(), shown.end(), [&](const ClaudeCodeSession &a, const ClaudeCodeSession &b) {
        if (isActive(a) != isActive(b)) return isActive(a);
        if (isActive(a) && a.isDesktop() != b.isDesktop()) return a.isDesktop();
        return a.lastActiveAt > b.lastActiveAt;
    });
    if (shown.size() > std::max<qsizetype>(limit, 0)) shown.resize(std::max<qsizetype>(limit, 0));
    return shown;
}

} // namespace ClaudeCodeSessionParser
