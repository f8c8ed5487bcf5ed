// The Codex session index and a session file of today's folder, read by the desktop-thread
// scanner as it runs: a quick scan, then a second one after the file grew by the input's third
// piece, which resumes from the kept cursor, then the full scan and the lookup of the thread.
#include "BrindleCore/DesktopThreads/CodexDesktopSessionScanner.h"
#include "BrindleCore/DesktopThreads/CodexSessionFiles.h"
#include "FuzzSupport.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QList<QByteArray> pieces = Fuzz::parts(data, size, 3);
    const QString codex = Fuzz::freshScratchFolder() + QStringLiteral("/.codex");
    const QString sessions = codex + QStringLiteral("/sessions");
    const QString sessionFile =
        sessions + QStringLiteral("/2026/12/10/rollout-2026-12-10T09-00-00-0199a213-81c0-7800-8aa1-bbab2a035a53.jsonl");
    Fuzz::writeFile(codex + QStringLiteral("/session_index.jsonl"), pieces[0]);
    Fuzz::writeFile(sessionFile, pieces.value(1));

    (void)CodexSessionFiles::sessionTitles(codex);
    CodexDesktopSessionScanner scanner(sessions, QTimeZone::utc());
    (void)scanner.snapshots(Fuzz::now);
    if (pieces.size() > 2) {
        QFile file(sessionFile);
        Fuzz::require(file.open(QIODevice::Append) && file.write(pieces[2]) == pieces[2].size(),
                      "cannot grow the session file");
    }
    for (const CodexDesktopThreadSnapshot &snapshot : scanner.snapshots(Fuzz::now))
        (void)scanner.snapshotForID(snapshot.id, Fuzz::now);
    (void)scanner.candidateSnapshots(Fuzz::now, CodexDesktopSessionScanner::distantPast);
    return 0;
}
