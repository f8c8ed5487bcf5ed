/*
 * Checks that TmuxSessionProbe matches a session name exactly, that it reports no session when no
 * tmux binary is found, and that its answers drive task status through TaskFolderReader.
 * IsolatedTmux runs a private tmux server on a socket inside a temporary folder and sends commands
 * to it with QProcessRunner. It also builds probes aimed at that same socket, so each test sees
 * only the sessions it made, and its destructor kills the server.
 */
#include "TaskFolderFixture.h"

#include "BrindleCore/Tasks/TmuxSessionProbe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A tmux server of its own on a socket in a temporary folder, never the user's.
class IsolatedTmux {
public:
    // dir_ is declared before socket_, so the folder already exists when its path is taken here;
    // swapping the two members would read an unconstructed QTemporaryDir.
    IsolatedTmux() : socket_(dir_.filePath("tmux.sock")) {}
    ~IsolatedTmux() { run({"kill-server"}); }

    QString socketPath() const { return socket_; }
    bool run(const QStringList &arguments) {
        ProcessRequest request;
        request.program = "/usr/bin/tmux";
        request.arguments = QStringList{"-S", socket_} + arguments;
        request.timeoutMilliseconds = 10000;
        return runner_.run(request).succeeded();
    }
    // The detached session runs a long sleep so it stays alive for the whole test.
    bool startSession(const QString &name) { return run({"new-session", "-d", "-s", name, "sleep 600"}); }
    // The leading '=' makes tmux take the target as an exact name instead of a prefix.
    bool killSession(const QString &name) { return run({"kill-session", "-t", '=' + name}); }
    TmuxSessionProbe probe() const {
        return TmuxSessionProbe(std::make_shared<QProcessRunner>(), TmuxSessionProbe::defaultExecutableCandidates(),
                                TmuxSocket::atPath(socket_));
    }

private:
    QTemporaryDir dir_;
    QString socket_;
    QProcessRunner runner_;
};
} // namespace

TEST(TmuxSessionProbeTests, AsksForTheExactSessionName) {
    IsolatedTmux tmux;
    const QString name = "codex-task-0a1b2c3d";
    const auto probe = tmux.probe();
    EXPECT_FALSE(probe.sessionExists(name)); // no server yet
    ASSERT_TRUE(tmux.startSession(name + "-other"));
    // tmux would take a bare name as a prefix of the longer session's.
    EXPECT_FALSE(probe.sessionExists(name));
    ASSERT_TRUE(tmux.startSession(name));
    EXPECT_TRUE(probe.sessionExists(name));
    EXPECT_TRUE(probe.provider()(name));
    // A prefix shared by both live session names still counts as absent.
    EXPECT_FALSE(probe.sessionExists("codex-task"));
}

TEST(TmuxSessionProbeTests, NoTmuxMeansNotRunning) {
    QTemporaryDir dir;
    const TmuxSessionProbe probe(std::make_shared<QProcessRunner>(), {dir.filePath("tmux"), dir.path()},
                                 TmuxSocket::named("unused"));
    // One candidate does not exist and the other is a folder, so no executable is found and every
    // lookup answers false.
    EXPECT_FALSE(probe.executablePath());
    EXPECT_FALSE(probe.sessionExists("codex-task-0a1b2c3d"));
    // A named socket becomes tmux's -L option, while the standard socket adds no arguments at all.
    EXPECT_EQ(TmuxSocket::named("n").arguments(), (QStringList{"-L", "n"}));
    EXPECT_TRUE(TmuxSocket::standard().arguments().isEmpty());
}

TEST(TmuxSessionProbeTests, ATaskRunsWhileItsProjectSessionExists) {
    IsolatedTmux tmux;
    TaskFolderFixture folder;
    const Date start = TaskFolderFixture::at("2025-03-01 10:00:00");
    const Date activity = start.addingSeconds(30);
    folder.write("20250301-100000-events.jsonl", "{}", activity);
    const TaskFolderReader reader(folder.tasksDirectory(), folder.workingDirectory(), folder.sessionsDirectory(),
                                  TaskFolderFixture::zone(), tmux.probe().provider());
    const QString session = TaskFolderReader::tmuxSessionName(folder.workingDirectory());
    ASSERT_TRUE(tmux.startSession(session));

    // Falls back to done when the reader does not return exactly one snapshot, so a missing or
    // extra snapshot fails every expectation below.
    const auto statusAt = [&](double afterActivity) {
        const auto snapshots = reader.snapshots(activity.addingSeconds(afterActivity));
        return snapshots.size() == 1 ? snapshots[0].status : TaskExecutionStatus::done;
    };
    EXPECT_EQ(statusAt(10), TaskExecutionStatus::running);
    EXPECT_EQ(statusAt(5000), TaskExecutionStatus::running);
    // Once the session is gone, the same task reads as failed 10 seconds after its last activity
    // and as interrupted 601 seconds after it.
    ASSERT_TRUE(tmux.killSession(session));
    EXPECT_EQ(statusAt(10), TaskExecutionStatus::failed);
    EXPECT_EQ(statusAt(601), TaskExecutionStatus::interrupted);
}
