// A project's task-dispatch folder as the task tracker reads it: the session log, the
// "current-session" marker, one task's record files and a Codex rollout file, each a piece of the
// input; read with tmux answering both ways, then archived as the tracker does after a check.
#include "BrindleCore/Tasks/TaskArchive.h"
#include "BrindleCore/Tasks/TaskFolderReader.h"
#include "FuzzSupport.h"

#include <array>

namespace {
const std::array<QString, 7> fileNames = {
    QStringLiteral("sessions.log"),
    QStringLiteral("current-session"),
    QStringLiteral("20261210-090000-events.jsonl"),
    QStringLiteral("20261210-090000-run.log"),
    QStringLiteral("20261210-090000-last-message.md"),
    QStringLiteral("20261210-090000-events.brief"),
    QStringLiteral("../../codex/sessions/2026/12/10/rollout-2026-12-10T17-00-05-"
                   "0199a213-81c0-7800-8aa1-bbab2a035a53.jsonl"),
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QList<QByteArray> pieces = Fuzz::parts(data, size, static_cast<qsizetype>(fileNames.size()));
    const QString root = Fuzz::freshScratchFolder();
    const QString tasks = root + QStringLiteral("/project/.codex-tasks");
    for (qsizetype i = 0; i < pieces.size(); ++i)
        Fuzz::writeFile(tasks + u'/' + fileNames[static_cast<std::size_t>(i)], pieces[i]);

    const QTimeZone zone("Asia/Shanghai");
    const QString text = QString::fromUtf8(pieces[0]);
    (void)TaskFolderReader::sessionEntries(text, zone);
    (void)TaskFolderReader::exitCodeFromEventsContents(text);
    (void)TaskFolderReader::exitCodeFromRunLogContents(text);
    (void)TaskFolderReader::taskNameForRunLogContents(text);

    QList<TaskStatusSnapshot> snapshots;
    for (const bool tmuxRunning : {false, true}) {
        const TaskFolderReader reader(tasks, root + QStringLiteral("/project"),
                                      root + QStringLiteral("/codex/sessions"), zone,
                                      [tmuxRunning](const QString &) { return tmuxRunning; });
        snapshots = reader.snapshots(Fuzz::now);
    }
    (void)TaskArchive::archiveCompletedRecords(tasks, snapshots, zone);
    return 0;
}
