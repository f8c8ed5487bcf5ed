/*
 * Checks that ShellQuoting::quote wraps any text in single quotes and writes each embedded single
 * quote as '\'', that is: close the quotes, add an escaped quote, reopen. This leaves every other
 * character literal to a POSIX shell. resumeCommand must quote both the program and the session,
 * with the bare word resume between them.
 */
#include "BrindleCore/Launching/ShellQuoting.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellQuotingTests, EveryCharacterStaysLiteralInsideSingleQuotes) {
    struct Case {
        const char *name;
        QString text;
        QString quoted;
    };
    // For two quotes in a row the output is the opening quote, then '\'' twice, then the closing
    // quote: ''\'''\'''.
    const Case cases[] = {
        {"plain", "/usr/bin/codex", "'/usr/bin/codex'"},
        {"empty", "", "''"},
        {"single quote", "it's", "'it'\\''s'"},
        {"two quotes in a row", "''", "''\\'''\\'''"},
        {"blanks", "/opt/My Tools/codex", "'/opt/My Tools/codex'"},
        {"dollar and backtick", "$HOME/`id`", "'$HOME/`id`'"},
        {"newline", "a\nb", "'a\nb'"},
        {"backslash and double quote", "a\\\"b", "'a\\\"b'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellQuoting::quote(c.text), c.quoted);
    }
}

TEST(ShellQuotingTests, ResumeCommandQuotesTheProgramAndTheSession) {
    EXPECT_EQ(ShellQuoting::resumeCommand("/home/ann/my bin/codex", "019a7c1e-2b3d-7f00-8000-0123456789ab"),
              "'/home/ann/my bin/codex' resume '019a7c1e-2b3d-7f00-8000-0123456789ab'");
    EXPECT_EQ(ShellQuoting::resumeCommand("/tmp/o'neil/codex", "x"), "'/tmp/o'\\''neil/codex' resume 'x'");
}

} // namespace
