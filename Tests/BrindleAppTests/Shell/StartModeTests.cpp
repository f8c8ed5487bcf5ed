/*
 * Table tests for the command-line helpers: startMode picks the start mode from a whole argument
 * list, while value and contains look up switches by exact match.
 */
#include "BrindleApp/Spine/StartMode.h"

#include <gtest/gtest.h>

namespace {

// Splits on single spaces and drops empty pieces, so "a  b" gives {"a", "b"}.
QStringList split(const char *line) { return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts); }

TEST(StartModeTests, TheFirstPreviewSwitchDecidesAndTheIslandWins) {
    struct Case {
        const char *commandLine;
        StartMode mode;
    };
    // Both orders of the two preview switches give islandPreview, so --node-scores-preview decides
    // only when the island switch is absent.
    const Case cases[] = {
        {"BrindleApp", StartMode::normal},
        {"BrindleApp --show-panel --show-island", StartMode::normal},
        {"BrindleApp --notch-preview", StartMode::islandPreview},
        {"BrindleApp --node-scores-preview", StartMode::nodeScoresPreview},
        {"BrindleApp --node-scores-preview --notch-preview", StartMode::islandPreview},
        {"BrindleApp --notch-preview --node-scores-preview", StartMode::islandPreview},
        // Exact equality: neither a prefix nor a "=value" form counts.
        {"BrindleApp --notch-preview=1 --node-scores", StartMode::normal},
        // Every argument counts, the program path included.
        {"--node-scores-preview", StartMode::nodeScoresPreview},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(CommandLine::startMode(split(c.commandLine)), c.mode);
    }
}

TEST(StartModeTests, ASwitchValueIsTheNextArgumentOfItsFirstOccurrence) {
    // --state appears twice: value takes the argument after the first one, "tasks", not "dual".
    const QStringList arguments = split("app --state tasks --snapshot /tmp/a.png --state dual --animation-dir");
    EXPECT_EQ(CommandLine::value(arguments, "--state"), "tasks");
    EXPECT_EQ(CommandLine::value(arguments, "--snapshot"), "/tmp/a.png");
    EXPECT_EQ(CommandLine::value(arguments, "--animation-dir"), std::nullopt); // last: no value
    EXPECT_EQ(CommandLine::value(arguments, "--demo-cycle"), std::nullopt);
    EXPECT_TRUE(CommandLine::contains(arguments, "--animation-dir"));
    // contains matches whole arguments, so a prefix of --animation-dir is not found.
    EXPECT_FALSE(CommandLine::contains(arguments, "--anim"));
}

} // namespace
