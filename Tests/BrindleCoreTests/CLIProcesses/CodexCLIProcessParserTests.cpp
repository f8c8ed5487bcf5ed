/*
 * Table-driven tests for CodexCLIProcessParser. lockOwners reads process-listing output made of
 * "p" lines (process ids) and "n" lines (file names), and maps each lock file's UUID stem to the
 * process that holds it. sessions takes that map plus ps-style lines and keeps only
 * terminal-attached codex command-line processes, keyed by lock UUID. leadingFields splits a line
 * into leading whitespace-separated fields, the last of which takes the rest of the line.
 */
#include "BrindleCore/CLIProcesses/CodexCLIProcessParser.h"

#include <gtest/gtest.h>

namespace {
// A is lower-case and B upper-case; B's key comes back upper-case, so the parser does not
// normalise UUID case.
const QString A = "0000aaaa-1111-4222-8333-444455556666";
const QString B = "0000BBBB-1111-4222-8333-444455556666"; // letter case is kept

// Each "n" line naming a UUID.lock file goes to the most recent well-formed "p" line. In the third
// case, "pabc" and a bare "p" both fail, so their "n" lines are dropped until "p7" gives {B: 7}.
// Lines of other kinds, such as "f3", are skipped.
TEST(CodexCLIProcessParserTests, LockOwnersFollowTheLastGoodProcessLine) {
    struct Case {
        const char *name;
        QString output;
        QHash<QString, qint64> owners;
    };
    const QList<Case> cases{
        {"one holder", "p42\nf3\nn/home/u/.codex/thread-writer-locks/" + A + ".lock\n", {{A, 42}}},
        {"a later holder of the same lock wins",
         "p42\nn/x/" + A + ".lock\np43\nn/x/" + A + ".lock\nn/x/" + B + ".lock\n",
         {{A, 43}, {B, 43}}},
        {"a bad p line silences its n lines until the next good one",
         "pabc\nn/x/" + A + ".lock\np\nn/x/" + A + ".lock\np7\nn/x/" + B + ".lock\n",
         {{B, 7}}},
        {"names that are not UUIDs are ignored", "p1\nn/x/not-a-uuid.lock\nn/x/" + A + "\n", {{A, 1}}},
        {"no process line yet", "n/x/" + A + ".lock\n", {}},
        {"empty lines are dropped", "\n\np5\n\nn/x/" + A + ".lock\n\n", {{A, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // QHash equality ignores insertion order, so only the pairs themselves are compared.
        EXPECT_EQ(CodexCLIProcessParser::lockOwners(c.output), c.owners);
    }
}

// A line counts only if its pid appears among the owners, it has a real terminal, its command is
// the codex binary (by bare name or by a path ending in codex), and it is not an app-server.
// "/Apps/My Tools/codex" fails because splitting at the blank leaves "/Apps/My" as the command.
TEST(CodexCLIProcessParserTests, OnlyCodexCommandLineProcessesInATerminalCount) {
    const QHash<QString, qint64> owners{{A, 100}, {B, 200}};
    struct Case {
        const char *name;
        QString line;
        bool counts;
        QString tty;
    };
    const QList<Case> cases{
        // What the npm package's native binary looks like under Linux `ps`: the 15-character
        // process name as the command, the full vendor path as the arguments.
        {"linux native binary",
         "  100 pts/2    codex           /usr/lib/node_modules/@openai/codex/node_modules/@openai/codex-linux-x64/"
         "vendor/x86_64-unknown-linux-musl/bin/codex",
         true, "pts/2"},
        {"macOS path command", "100 ttys003 /opt/homebrew/bin/codex codex resume", true, "ttys003"},
        {"its node wrapper", "100 pts/2 node node /usr/bin/codex", false, {}},
        {"an app-server", "100 pts/2 codex /root/.codex/bin/codex app-server --listen unix:/", false, {}},
        {"no terminal on macOS", "100 ?? codex codex", false, {}},
        {"no terminal on Linux", "100 ? codex codex", false, {}},
        {"a path with a blank", "100 pts/1 /Apps/My Tools/codex codex", false, {}},
        {"too few fields", "100 pts/1 codex", false, {}},
        {"not a process id", "x100 pts/1 codex codex", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Owners maps A to 100, so an accepted line for pid 100 yields exactly {A: {100, tty}}.
        const auto sessions = CodexCLIProcessParser::sessions(owners, c.line);
        if (c.counts)
            EXPECT_EQ(sessions, (QHash<QString, CodexCLIProcess>{{A, CodexCLIProcess{100, c.tty}}}));
        else
            EXPECT_TRUE(sessions.isEmpty());
    }
}

TEST(CodexCLIProcessParserTests, TheFourthFieldIsTheRestOfTheLineAndLaterLinesReplace) {
    // With a limit of 4, leading blanks and tabs are skipped and the first three fields split on
    // runs of whitespace. The fourth field keeps everything after a single separator character,
    // inner and trailing blanks included: "   a  b " becomes "  a  b ".
    const auto fields = CodexCLIProcessParser::leadingFields(u"  7\tpts/0  codex   a  b ", 4);
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[3], u"  a  b ");

    const QHash<QString, qint64> owners{{A, 7}, {B, 8}};
    // Both lines are for pid 7, so the second one replaces the first and the tty becomes pts/9.
    // Pid 8 appears on no line, so B gets no entry.
    const auto sessions = CodexCLIProcessParser::sessions(owners, u"7 pts/0 codex x\n7 pts/9 codex y\n");
    EXPECT_EQ(sessions, (QHash<QString, CodexCLIProcess>{{A, CodexCLIProcess{7, QString("pts/9")}}}))
        << "the holder of B is not in the list";
}
} // namespace
