/*
 * Tests that the desktop usage store reads its history file only when it is a regular file within
 * the maximum size and holds a valid sample. A link or a folder at that path reads as nothing.
 */
#include "BrindleApp/Claude/ClaudeDesktopUsageStore.h"

#include "ClaudeToolHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(ClaudeDesktopUsageStoreTests, ReadsOnlyARegularFileOfBoundedSize) {
    ClaudeToolHome home;
    const ClaudeDesktopUsageStore store(home.home());
    // The path is built from the home passed to the constructor.
    EXPECT_EQ(store.historyFilePath(), home.home() + "/Library/Application Support/Claude/plan-usage-history.json");
    EXPECT_FALSE(store.latestSnapshot());

    // One sample with fh 25, which the store reports as 75 remaining.
    const QByteArray json = R"({"samples":[{"t":1767225600000,"u":{"fh":25}}]})";
    // Pads with spaces to an exact byte count. Trailing spaces keep the JSON valid, so only the
    // size decides the outcome.
    const auto padded = [&](qint64 size) { return json + QByteArray(size - json.size(), ' '); };
    struct Case {
        const char *name;
        QByteArray contents;
        bool read;
    };
    // The limit is inclusive: exactly maximumFileSize bytes is read, and one byte more is refused.
    const Case cases[] = {
        {"empty", "", false},
        {"exactly 2 MiB", padded(ClaudeDesktopUsageStore::maximumFileSize), true},
        {"2 MiB and one byte", padded(ClaudeDesktopUsageStore::maximumFileSize + 1), false},
        {"no valid sample", R"({"samples":[{"t":"1"}]})", false},
        {"small", json, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClaudeToolHome::writeFile(store.historyFilePath(), c.contents);
        const auto snapshot = store.latestSnapshot();
        ASSERT_EQ(snapshot.has_value(), c.read);
        if (snapshot) {
            EXPECT_EQ(snapshot->remainingPercent, 75);
        }
    }

    // Only the file itself counts: not a link to one, not a folder.
    const QString elsewhere = ClaudeToolHome::writeFile(home.home() + "/elsewhere.json", json);
    QFile::remove(store.historyFilePath());
    // A link to a valid file is refused.
    ASSERT_TRUE(QFile::link(elsewhere, store.historyFilePath()));
    EXPECT_FALSE(store.latestSnapshot());
    QFile::remove(store.historyFilePath());
    // A folder at the file's path is refused too.
    QDir().mkpath(store.historyFilePath());
    EXPECT_FALSE(store.latestSnapshot());
}
