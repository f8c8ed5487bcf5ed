// Session owners found among real processes: stand-ins for the Codex command-line tool that hold
// (or do not hold) a session's lock file open, on a terminal of their own or without one.

#include "BrindleApp/Tasks/SessionOwnership.h"
#include "StandInProcess.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Upper bound for the qWaitFor poll.
constexpr int deadlineMs = 20000;
const QString inTerminal = "0000aaaa-1111-4222-8333-444455556666";
const QString withoutTerminal = "0000bbbb-1111-4222-8333-444455556666";
// Upper-case hex digits, and still counted among the lock files below.
const QString otherHolder = "0000CCCC-1111-4222-8333-444455556666";

TEST(SessionOwnershipTests, OwnersAndCommandLineProcessesComeFromTheRunningHolders) {
    TemporaryHome home;
    const QString locks = SessionOwnershipReader::defaultLockFolder(home.environment());
    // Five files, of which the not-a-uuid name and the .lck extension are not asked about.
    for (const QString &name : {inTerminal + ".lock", withoutTerminal + ".lock", otherHolder + ".lock",
                                QString("not-a-uuid.lock"), inTerminal + ".lck"})
        home.writeFile(".codex/thread-writer-locks/" + name, "");
    const QString codex = home.path() + "/bin/codex";
    const QString other = home.path() + "/bin/codex-helper";
    ASSERT_TRUE(StandInProcess::installSleepCopy(codex));
    ASSERT_TRUE(StandInProcess::installSleepCopy(other));

    StandInProcess terminalTool({codex, locks + "/" + inTerminal + ".lock", true, {}});
    StandInProcess backgroundTool({codex, locks + "/" + withoutTerminal + ".lock", false, {}});
    StandInProcess otherProgram({other, locks + "/" + otherHolder + ".lock", true, {}});
    StandInProcess idleTool({codex, {}, true, {}});
    ASSERT_TRUE(terminalTool.isRunning() && backgroundTool.isRunning() && otherProgram.isRunning() &&
                idleTool.isRunning());
    ASSERT_FALSE(terminalTool.terminalName().isEmpty());

    const SessionOwnershipReader reader(locks);
    EXPECT_EQ(reader.lockFiles().size(), 3) << "only <UUID>.lock files are asked about";

    SessionOwnership expected;
    expected.owned = {inTerminal, withoutTerminal, otherHolder};
    expected.cli = {{inTerminal, CodexCLIProcess{terminalTool.pid(), terminalTool.terminalName()}}};
    SessionOwnership found;
    // The stand-ins become the tools a moment after they start.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Kept outside the lambda so the failure message can show the last read.
            found = reader.read();
            return found == expected;
        },
        deadlineMs))
        << "owned " << QStringList(found.owned.values()).join(' ').toStdString() << ", cli "
        << QStringList(found.cli.keys()).join(' ').toStdString();
}

TEST(SessionOwnershipTests, NoLockFolderOrNoHolderMeansNoOwners) {
    TemporaryHome home;
    const QString locks = SessionOwnershipReader::defaultLockFolder(home.environment());
    // Before any write the lock folder does not exist at all.
    EXPECT_EQ(SessionOwnershipReader(locks).read(), SessionOwnership{});
    home.writeFile(".codex/thread-writer-locks/" + inTerminal + ".lock", "");
    EXPECT_EQ(SessionOwnershipReader(locks).read(), SessionOwnership{}) << "a lock nobody holds";
}

} // namespace
