/*
 * Tests the file-safety helpers against a fresh temporary folder opened as a directory descriptor,
 * naming each entry relative to it. Three behaviours are covered: reading a small private regular
 * file, opening a directory only when its owner and mode match, and replacing a file whole with a
 * given owner and mode. Checks against another owner run only as root, because only then do the
 * test helpers really change ownership.
 */
#include "BrindleSleepHelper/FileSafety.h"
#include "SleepHelperTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
class FileSafetyTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Opened as a directory descriptor so every call below resolves names relative to this
        // folder; if it fails, SetUp stops the test before any case runs.
        folder.reset(::open(dir.path().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY));
        ASSERT_TRUE(folder.isValid());
    }
    QString path(const QString &name) const { return dir.path() + u'/' + name; }

    QTemporaryDir dir;
    UniqueFd folder;
    const std::uint32_t owner = TestIds::user();
};
} // namespace

TEST_F(FileSafetyTests, ReadsOnlyPrivateRegularFilesOfTheOwnerWithinTheBound) {
    writeFile(path("exact"), QByteArray(32, 'x'), owner, 0600);
    writeFile(path("over"), QByteArray(33, 'x'), owner, 0600);
    writeFile(path("empty"), "", owner, 0600);
    writeFile(path("group"), "x", owner, 0640);
    writeFile(path("other"), "x", owner, 0604);
    writeFile(path("executable"), "x", owner, 0700);
    ASSERT_EQ(::symlink(path("exact").toLocal8Bit().constData(), path("link").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::mkfifo(path("fifo").toLocal8Bit().constData(), 0600), 0);
    makeFolder(path("folder"), owner, 0700);

    struct Case {
        const char *name;
        std::optional<QByteArray> content;
    };
    // With a bound of 32 bytes, 32 'x's are read whole and 33 give nothing; an empty file gives an
    // empty array rather than nothing. Modes 0640 and 0604 fail because group or others have
    // access, while 0700 passes, so the execute bit is not a reason to refuse. A link, a fifo, a
    // folder and a missing name all give nothing.
    const Case cases[] = {
        {"exact", QByteArray(32, 'x')}, {"over", std::nullopt},  {"empty", QByteArray()},
        {"group", std::nullopt},        {"other", std::nullopt}, {"executable", QByteArray("x")},
        {"link", std::nullopt},         {"fifo", std::nullopt},  {"folder", std::nullopt},
        {"missing", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileSafety::secureRegularFile(folder.get(), c.name, owner, 32), c.content);
    }
    if (TestIds::isRoot()) {
        // The same file that passed above is refused once a different owner is expected.
        EXPECT_EQ(FileSafety::secureRegularFile(folder.get(), "exact", TestIds::otherUser(), 32), std::nullopt);
    }
}

TEST_F(FileSafetyTests, OpensOnlyTheDirectoryItselfWithItsOwnerAndMode) {
    makeFolder(path("safe"), owner, 0700);
    makeFolder(path("open"), owner, 0755);
    ASSERT_EQ(::symlink(path("safe").toLocal8Bit().constData(), path("link").toLocal8Bit().constData()), 0);
    EXPECT_TRUE(FileSafety::openSafeDirectory(folder.get(), "safe", owner, 0700).isValid());
    EXPECT_FALSE(FileSafety::openSafeDirectory(folder.get(), "open", owner, 0700).isValid());
    EXPECT_FALSE(FileSafety::openSafeDirectory(folder.get(), "link", owner, 0700).isValid());
    EXPECT_FALSE(FileSafety::openSafeDirectory(folder.get(), "missing", owner, 0700).isValid());
    if (TestIds::isRoot()) {
        // A folder with the right mode is still refused when a different owner is expected.
        EXPECT_FALSE(FileSafety::openSafeDirectory(folder.get(), "safe", TestIds::otherUser(), 0700).isValid());
    }
}

TEST_F(FileSafetyTests, ReplacesAFileWholeWithItsOwnerAndMode) {
    const RootOwner root = TestIds::root();
    writeFile(path("status"), "old", root.uid, 0666);
    // The inode is taken first so the test can show the file was replaced by a new one rather than
    // rewritten in place.
    const ino_t before = factsOf(path("status")).inode;
    // The old file is writable by all (0666); after the call, the mode is exactly 0644.
    ASSERT_EQ(FileSafety::replaceFile(folder.get(), "status", "new\n", root.uid, root.gid, 0644), std::nullopt);
    const FileFacts after = factsOf(path("status"));
    EXPECT_EQ(readFile(path("status")), "new\n");
    EXPECT_EQ(after.mode, 0644u);
    EXPECT_EQ(after.owner, root.uid);
    EXPECT_EQ(after.group, root.gid);
    EXPECT_NE(after.inode, before);

    // A failed write leaves the old file and no temporary one.
    const auto failure =
        FileSafety::replaceFile(folder.get(), "status", root.uid, root.gid, 0644, [](int) { return ENOSPC; });
    // The writer callback reports ENOSPC, and replaceFile returns a failure built from that errno.
    EXPECT_EQ(failure, HelperFailure::fromErrno(ENOSPC));
    EXPECT_EQ(readFile(path("status")), "new\n");
    // Listing hidden entries too shows that no temporary file is left beside status.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"status"});
}
