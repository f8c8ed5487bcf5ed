// Resuming a task's Codex session: a terminal started with the command as separate arguments,
// or the quoted command on the clipboard.

#include "BrindleCore/Launching/ShellQuoting.h"
#include "RowActionsScene.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// A fixed session id used by the tests that expect success; the malformed ids tried later are
// refused where this one is accepted.
const QString session = "019a7c1e-2b3d-7f00-8000-0123456789ab";

TEST(ResumeSessionTests, TheTerminalRunsCodexResumeWithTheSessionAsItsOwnArguments) {
    // Each case sets which file under the home becomes the recording terminal, which variables
    // point at it, and the arguments expected ahead of codex, "resume" and the id.
    struct Case {
        const char *name;
        QString terminalFile;          // under <home>, made a recorder
        QHash<QString, QString> extra; // TERMINAL and the like
        QStringList options;           // what the terminal gets before the command
    };
    // The cases choose the terminal from the system's default name, from $TERMINAL given as a bare
    // name or as a path, and from a known terminal found on PATH. The expected options depend on
    // the terminal, for example "--" for gnome-terminal and "start", "--" for wezterm.
    const Case cases[] = {
        {"the system's terminal", "bin/x-terminal-emulator", {}, {"-e"}},
        {"$TERMINAL by name, unknown terminal", "bin/myterm", {{"TERMINAL", "myterm"}}, {"-e"}},
        {"$TERMINAL by path, gnome-terminal", "other/gnome-terminal", {{"TERMINAL", "@/other/gnome-terminal"}}, {"--"}},
        {"a common terminal found on PATH", "bin/kitty", {}, {}},
        {"wezterm", "bin/wezterm", {}, {"start", "--"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case gives each case its own home, bin folder and record file.
        RowActionsScene scene;
        // A blank and a quote in the tool's path: it must reach the terminal unchanged.
        const QString codex = scene.writeScript("my tools/o'codex", "exit 0\n");
        scene.writeRecorder(c.terminalFile, "argv");
        QHash<QString, QString> extra = c.extra;
        for (QString &value : extra)
            value.replace("@", scene.home.path());
        // CODEX_PATH points the actions at the script just written, so no codex needs to be
        // installed on the machine.
        extra.insert("CODEX_PATH", codex);
        RowActions &actions = scene.make(extra);
        EXPECT_TRUE(actions.canResumeTaskSessions());

        // The clipboard is primed so that any copy made while the terminal opens would show.
        QGuiApplication::clipboard()->setText("before");
        EXPECT_EQ(actions.resumeTaskSession(session, false), TaskResumeActionResult::openedTerminal);
        // The recorder writes each argument on its own line, so an exact match shows that the path
        // with its blank and quote arrived as one argument, not split and not wrapped in quotes.
        EXPECT_EQ(scene.waitForRecord("argv"), std::optional(c.options + QStringList{codex, "resume", session}));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "nothing copied when the terminal opens";
    }
}

TEST(ResumeSessionTests, CopyingPutsTheQuotedCommandOnTheClipboard) {
    RowActionsScene scene;
    const QString codex = scene.writeScript("my tools/o'codex", "exit 0\n");
    RowActions &actions = scene.make({{"CODEX_PATH", codex}});
    // Copying needs no terminal, and this scene's bin folder has none.
    EXPECT_EQ(actions.resumeTaskSession(session, true), TaskResumeActionResult::copied);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ShellQuoting::resumeCommand(codex, session));
    // Checks the quoting itself: the path is wrapped in single quotes, and its embedded quote is
    // written as '\'' (close, escaped quote, reopen).
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("'" + scene.home.path() + "/my tools/o'\\''codex'"));
}

TEST(ResumeSessionTests, ATerminalThatCannotStartLeavesTheCommandOnTheClipboard) {
    struct Case {
        const char *name;
        QByteArray terminal; // the script of bin/x-terminal-emulator; empty: no terminal at all
    };
    const Case cases[] = {
        {"no terminal installed", ""},
        {"a terminal whose interpreter is missing", "#!/nonexistent/interpreter\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RowActionsScene scene;
        const QString codex = scene.writeScript("bin/codex", "exit 0\n");
        // An empty script means no terminal file is written at all. Otherwise the file is made
        // executable, but its interpreter line names a program that does not exist, so starting it
        // fails.
        if (!c.terminal.isEmpty()) {
            const QString path = scene.home.writeFile("bin/x-terminal-emulator", c.terminal);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        RowActions &actions = scene.make({{"CODEX_PATH", codex}});
        QGuiApplication::clipboard()->setText("before");
        // Both cases report the failed launch and replace "before" with the command.
        EXPECT_EQ(actions.resumeTaskSession(session, false), TaskResumeActionResult::copiedAfterLaunchFailure);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), ShellQuoting::resumeCommand(codex, session));
    }
}

TEST(ResumeSessionTests, NoSessionIdOrNoCodexIsUnavailableAndTouchesNothing) {
    RowActionsScene scene;
    // A recording terminal is in place, so the unavailable results below cannot come from a
    // missing terminal.
    scene.writeRecorder("bin/x-terminal-emulator", "argv");
    const QString codex = scene.writeScript("bin/codex", "exit 0\n");
    {
        RowActions &actions = scene.make({{"CODEX_PATH", codex}});
        QGuiApplication::clipboard()->setText("before");
        // The ids tried here are malformed, carry shell quoting and a command, or are empty; each
        // one is refused for both copying and opening.
        for (const QString &id : {QString("not-a-uuid"), QString("'; rm -rf ~; '"), QString()}) {
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(actions.resumeTaskSession(id, true), TaskResumeActionResult::unavailable);
            EXPECT_EQ(actions.resumeTaskSession(id, false), TaskResumeActionResult::unavailable);
        }
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    }
    QFile::remove(codex);
    if (QFile::exists("/usr/local/bin/codex")) return; // a machine-wide install is always found
    // A second make replaces the actions, which is why the first reference stays inside the block
    // above. This one gets no CODEX_PATH and the script is gone, so codex is no longer found.
    RowActions &withoutCodex = scene.make();
    EXPECT_FALSE(withoutCodex.canResumeTaskSessions());
    EXPECT_EQ(withoutCodex.resumeTaskSession(session, true), TaskResumeActionResult::unavailable);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

} // namespace
