// A Claude Code session file of the desktop app, read by the scanner from a file under a temporary
// home. The input is the session file, then optionally, after a separator, a transcript id whose
// transcript is staged beside it so that the lookup of its time is exercised too.
#include "BrindleApp/Tasks/ClaudeSessionScanner.h"
#include "BrindleCore/CLIProcesses/CodexCLIProcessParser.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSessionParser.h"
#include "FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QList<QByteArray> parts = Fuzz::parts(data, size, 2);
    const QString home = Fuzz::freshScratchFolder();
    const ClaudeSessionScanner scanner(Environment({{QStringLiteral("HOME"), home}}));
    Fuzz::writeFile(scanner.sessionRoots().constLast() + QStringLiteral("/account/organisation/local_case.json"),
                    parts.first());
    if (parts.size() > 1) {
        // The scanner looks up nothing but UUIDs, so nothing else is worth a file.
        const QString transcriptID = QString::fromUtf8(parts.at(1)).trimmed();
        if (CodexCLIProcessParser::isUUID(transcriptID))
            Fuzz::writeFile(home + QStringLiteral("/.claude/projects/-home-user/") + transcriptID +
                                QStringLiteral(".jsonl"),
                            "{}\n");
    }

    const QList<ClaudeCodeSession> sessions = scanner.desktopSessions(Fuzz::now);
    Fuzz::require(sessions.size() <= 1, "more sessions than session files");
    for (const ClaudeCodeSession &session : sessions) {
        Fuzz::require(session.isDesktop() && ClaudeCodeSessionParser::openURL(session.id).has_value(),
                      "a desktop session whose id does not open");
        Fuzz::require(!session.title.isEmpty(), "a session without a title");
        Fuzz::require(std::isfinite(session.lastActiveAt.secondsSince1970), "a session active at no finite time");
        Fuzz::require(!session.folderName || (!session.folderName->isEmpty() && !session.folderName->contains(u'/')),
                      "a folder name that is not one path component");
    }
    return 0;
}
