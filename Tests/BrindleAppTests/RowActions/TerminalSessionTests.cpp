// Command-line sessions are brought forward in the tmux pane whose terminal is exactly theirs,
// on a real tmux server of the test's own; without one the owner's window is looked for up the
// process tree.

#include "BrindleApp/RowActions/ProcessAncestry.h"
#include "RowActionsScene.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A fixed session id for the tests' ownership entries.
const QString sessionID = "0000aaaa-1111-4222-8333-444455556666";

// A tmux server on a socket in a folder of its own, stopped at the end.
class PrivateTmux {
public:
    // An empty program means tmux was not found on the search path, and the fixture then stops at
    // its first assertion.
    PrivateTmux() { program_ = QStandardPaths::findExecutable("tmux"); }
    ~PrivateTmux() {
        // Only a server that this object started is stopped.
        if (started_) run({"kill-server"});
    }
    bool isInstalled() const { return !program_.isEmpty(); }
    const QString &program() const { return program_; }
    QString socketFolder() const { return folder_.path(); }

    // Runs tmux with no configuration file. TMUX_TMPDIR is set to the private folder so the
    // server's socket lives there, and TMUX is removed because it would otherwise point tmux at an
    // enclosing server when the tests run inside tmux. Returns the trimmed output, or nullopt on a
    // timeout, a crash or a nonzero exit.
    std::optional<QString> run(const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMUX_TMPDIR", folder_.path());
        environment.remove("TMUX");
        process.setProcessEnvironment(environment);
        process.start(program_, QStringList{"-f", "/dev/null"} + arguments);
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        // A server is marked as started only after new-session has succeeded.
        if (!arguments.isEmpty() && arguments.first() == "new-session") started_ = true;
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

private:
    QTemporaryDir folder_{"/tmp/brindle-tmux-XXXXXX"}; // short: a socket path has a length limit
    QString program_;
    bool started_ = false;
};

// A pane as both sides name it: the process record keyed by the short terminal name, and the full
// device path.
struct Pane {
    CodexCLIProcess process; // as `ps` tells it: "pts/N"
    QString device;          // as tmux tells it: "/dev/pts/N"
};

// Asks tmux for the target pane's device and process. For example, "/dev/pts/5 4321" becomes the
// process {4321, "pts/5"} and the device "/dev/pts/5"; output of any other shape gives nullopt.
std::optional<Pane> paneOf(PrivateTmux &tmux, const QString &target) {
    const std::optional<QString> line = tmux.run({"display-message", "-p", "-t", target, "#{pane_tty} #{pane_pid}"});
    if (!line) return std::nullopt;
    const QStringList fields = line->split(' ');
    if (fields.size() != 2 || !fields[0].startsWith("/dev/")) return std::nullopt;
    return Pane{CodexCLIProcess{fields[1].toLongLong(), fields[0].mid(5)}, fields[0]};
}

class TerminalSessionTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmux.isInstalled()) << "tmux is one of the packages the tests need";
        // The scene's PATH holds only its bin folder, so the actions find tmux through this link.
        QFile::link(tmux.program(), scene.binFolder() + "/tmux");
        // Window 0 is created first and stays current; each pane runs sleep so it lives through
        // the whole test.
        ASSERT_TRUE(tmux.run({"new-session", "-d", "-s", "work", "-x", "80", "-y", "24", "sleep 600"}));
        // The -d flags keep window 0 current, and the split adds pane 1 to window 1 without
        // selecting it, so work:1.1 is a pane that is neither current nor in the current window.
        ASSERT_TRUE(tmux.run({"new-window", "-d", "-t", "work:1", "sleep 600"}));
        ASSERT_TRUE(tmux.run({"split-window", "-d", "-t", "work:1", "sleep 600"}));
        const auto first = paneOf(tmux, "work:0.0");
        const auto second = paneOf(tmux, "work:1.1");
        ASSERT_TRUE(first && second);
        shown = *first;
        hidden = *second;
    }

    // Returns "window.pane" for the session's current pane, such as "0.0", or an empty string if
    // tmux fails.
    QString currentPane() {
        return tmux.run({"display-message", "-p", "-t", "work", "#{window_index}.#{pane_index}"}).value_or("");
    }

    RowActionsScene scene;
    PrivateTmux tmux;
    Pane shown;
    Pane hidden; // the second pane of the second window, neither of them current
};

TEST_F(TerminalSessionTests, ASessionsPaneIsSelectedByItsExactTerminal) {
    // TMUX_TMPDIR leads the actions to the test's private server.
    RowActions &actions = scene.make({{"TMUX_TMPDIR", tmux.socketFolder()}});
    // The ownership says the hidden pane's process holds the session, so the request matches.
    scene.ownership.cli.insert(sessionID, hidden.process);
    ASSERT_EQ(currentPane(), "0.0");

    EXPECT_EQ(actions.openCLIProcess(sessionID, hidden.process), CodexCLIProcessOpenActionResult::opened);
    EXPECT_EQ(currentPane(), "1.1");
    EXPECT_TRUE(scene.prompts.entries.isEmpty());

    // Only the whole device names a pane: no empty terminal, no tail of a name.
    for (const QString &tty : {QString(), QString("?"), QString("??"), QString("-"), hidden.device.right(1),
                               hidden.device.mid(1), hidden.device + "0"}) {
        SCOPED_TRACE(tty.toStdString());
        EXPECT_FALSE(actions.activateTerminalTab(tty));
    }
    // The exact device of the first pane selects it again.
    EXPECT_TRUE(actions.activateTerminalTab(shown.device));
    EXPECT_EQ(currentPane(), "0.0");
}

TEST_F(TerminalSessionTests, AStaleRowIsUnavailableWithoutANotice) {
    RowActions &actions = scene.make({{"TMUX_TMPDIR", tmux.socketFolder()}});
    CodexCLIProcess moved = hidden.process;
    // Same terminal, different pid: the row's process no longer holds the session.
    moved.pid += 1;
    scene.ownership.cli.insert(sessionID, moved);
    EXPECT_EQ(actions.openCLIProcess(sessionID, hidden.process), CodexCLIProcessOpenActionResult::unavailable)
        << "another process holds the session now";
    EXPECT_EQ(actions.openCLIProcess("0000ffff-1111-4222-8333-444455556666", hidden.process),
              CodexCLIProcessOpenActionResult::unavailable)
        << "nobody holds it";
    // Same pid, but now on the shown pane's terminal.
    scene.ownership.cli.insert(sessionID, CodexCLIProcess{hidden.process.pid, shown.process.tty});
    EXPECT_EQ(actions.openCLIProcess(sessionID, hidden.process), CodexCLIProcessOpenActionResult::unavailable)
        << "it moved to another terminal";
    // None of the refusals switched panes or told the user anything.
    EXPECT_EQ(currentPane(), "0.0");
    EXPECT_TRUE(scene.prompts.entries.isEmpty());
}

TEST_F(TerminalSessionTests, ASessionOutsideTmuxBringsItsOwnerForwardAndSaysSo) {
    // The session's terminal is not one of the server's panes: the owner walk starts at the
    // process and asks its parents, the test program first.
    RowActions &actions = scene.make({{"TMUX_TMPDIR", tmux.socketFolder()}});
    // A real child of the test program, so the parent walk starts from a live process whose parent
    // is this program.
    QProcess child;
    child.start("/bin/sleep", {"600"});
    ASSERT_TRUE(child.waitForStarted());
    // A terminal name that none of the server's panes has.
    const CodexCLIProcess process{child.processId(), QString("pts/987654")};
    scene.ownership.cli.insert(sessionID, process);

    EXPECT_EQ(actions.openCLIProcess(sessionID, process), CodexCLIProcessOpenActionResult::unavailable);
    ASSERT_EQ(scene.prompts.entries.size(), 1);
    EXPECT_EQ(scene.prompts.entries[0].message, "该 CLI 会话正在其它终端中占用，未创建重复会话");
    EXPECT_FALSE(scene.windows.asked.contains(child.processId())) << "the process itself is never activated";
    // The first owner asked is the child's parent, the test program, and the walk asks no more
    // processes than the ancestry's search depth.
    EXPECT_EQ(scene.windows.asked.value(0), QCoreApplication::applicationPid());
    EXPECT_LE(scene.windows.asked.size(), ProcessAncestry::ownerSearchDepth);

    // The test program now counts as a window owner, so the walk finds it and activates it.
    scene.windows.windowOwners.insert(QCoreApplication::applicationPid());
    EXPECT_EQ(actions.openCLIProcess(sessionID, process), CodexCLIProcessOpenActionResult::unavailable)
        << "unavailable even when the owner came forward";
    ASSERT_EQ(scene.prompts.entries.size(), 2);
    EXPECT_EQ(scene.prompts.entries[1].message, "已打开所属应用；请在原终端继续，或关闭会话后再在终端恢复");
    EXPECT_EQ(scene.windows.activated, QList<qint64>({QCoreApplication::applicationPid()}));
    // The sleep child is stopped so it does not outlive the test.
    child.kill();
    child.waitForFinished();
}

TEST_F(TerminalSessionTests, AClaudeTerminalSessionUsesThePaneThenTheOwnerThenANotice) {
    RowActions &actions = scene.make({{"TMUX_TMPDIR", tmux.socketFolder()}});
    ClaudeCodeSession session;
    session.id = "terminal:1";
    // A Claude session started in the hidden pane's terminal is opened in that pane.
    session.origin = ClaudeCodeSession::TerminalOrigin{hidden.process};
    actions.openClaudeSession(session);
    EXPECT_EQ(currentPane(), "1.1");

    // A pid with no running process and no terminal: neither a pane nor an owner is found, so only
    // the notice remains.
    session.origin = ClaudeCodeSession::TerminalOrigin{CodexCLIProcess{999999999, std::nullopt}};
    actions.openClaudeSession(session);
    ASSERT_EQ(scene.prompts.entries.size(), 1);
    EXPECT_EQ(scene.prompts.entries[0].message, "这个 Claude Code 终端会话已结束，或不在终端或 tmux 窗格中。");
}

TEST(ProcessAncestryTests, ParentsComeFromTheProcessRecords) {
    // For the live test program, the parent matches getppid; pid 0 has no parent.
    EXPECT_EQ(ProcessAncestry().parentOf(QCoreApplication::applicationPid()), std::optional<qint64>(getppid()));
    EXPECT_EQ(ProcessAncestry().parentOf(0), std::nullopt);
    struct Case {
        QByteArray stat;
        std::optional<qint64> parent;
    };
    // In each stat line the parent is the field after the state letter, which follows the name in
    // parentheses. The name may itself hold ") (", as in "(a) b) (c)", where 1234 follows R after
    // the last ")". A line cut inside the name, a line without a parent field, or one with a
    // negative parent gives nullopt.
    const Case cases[] = {
        {"42 (codex) S 7 42 42 0", 7}, {"42 (a) b) (c) R 1234 1 1", 1234}, {"42 (sleep", std::nullopt},
        {"42 (x) S", std::nullopt},    {"42 (x) S -3 1", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stat.toStdString());
        EXPECT_EQ(ProcessAncestry::parentInStat(c.stat), c.parent);
    }
}

} // namespace
