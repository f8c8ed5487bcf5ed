/*
 * Tests UpdateSwap, which copies a package folder's files into a prefix and keeps a backup folder,
 * by building both trees in a temporary folder and checking what an undone swap leaves behind.
 * Helpers write files and create their parent folders, read files back (empty on failure), and
 * list a whole tree so two listings can be compared at once. Each test runs two cases: in one, a
 * folder placed where the package has a file makes apply fail; in the other, apply succeeds and
 * rollBack is called.
 */
#include "BrindleUpdate/UpdateSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Missing parent folders are made first. A failed open ends only this helper, because an ASSERT in
// a void function returns from it, while the calling test goes on.
void write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file never equals any
// expected non-empty content.
QByteArray read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every folder and file below `root`, relative, sorted.
QStringList tree(const QString &root) {
    QStringList entries;
    QDir base(root);
    // Hidden is included so a dot-named backup folder left in the prefix shows up. Each folder's
    // entries are added under its name, e.g. share, then share/zz.
    for (const QFileInfo &info :
         base.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = base.relativeFilePath(info.filePath());
        entries.append(name);
        if (info.isDir())
            for (const QString &inner : tree(info.filePath()))
                entries.append(name + u'/' + inner);
    }
    // Sorting after the recursion makes the listing independent of visit order, so two listings
    // are equal exactly when they hold the same paths.
    entries.sort();
    return entries;
}
} // namespace

// A swap undone, whether it stopped half-way or was rolled back after it was complete, leaves
// the prefix exactly as it found it: replaced files back, new files and the folders made for
// them gone, the folders that were there kept.
TEST(UpdateSwapTest, ARollBackRemovesTheFoldersTheSwapMade) {
    struct Case {
        const char *what;
        bool failsHalfWay; // else apply succeeds and the roll-back is asked for
    };
    // Each case starts from a fresh temporary folder, so leftovers from one case cannot affect the
    // other.
    for (const Case c : {Case{"stopped half-way", true}, Case{"rolled back after it was complete", false}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("package"));
        const QString prefix = dir.filePath(QStringLiteral("prefix"));
        write(package + QStringLiteral("/bin/BrindleApp"), "new");
        // share/newdir/deeper and new-top/inner are absent from the prefix, so the swap must
        // create them and an undo must remove them, while bin and share, which exist, must stay.
        write(package + QStringLiteral("/share/newdir/deeper/file"), "new file in new folders");
        write(package + QStringLiteral("/new-top/inner/file"), "new file in a new top folder");
        write(package + QStringLiteral("/share/zz"), "placed last");
        write(prefix + QStringLiteral("/bin/BrindleApp"), "old");
        // The package never touches this file, so the tree comparison also shows that the undo
        // leaves foreign files alone.
        write(prefix + QStringLiteral("/share/other-program.txt"), "not ours");
        // lib/brindle holds the backup folder passed below and is part of the snapshot, so a
        // backup left there would make the trees differ.
        QDir().mkpath(prefix + QStringLiteral("/lib/brindle"));
        // A folder where the package has its last file stops the swap after all the others.
        if (c.failsHalfWay) QDir().mkpath(prefix + QStringLiteral("/share/zz"));
        // The snapshot is taken after the blocking folder is made, so in the half-way case
        // share/zz is expected to stay a folder.
        const QStringList before = tree(prefix);

        UpdateSwap swap(package, prefix, prefix + QStringLiteral("/lib/brindle/.update-backup-1"));
        if (c.failsHalfWay) {
            EXPECT_FALSE(swap.apply());
        } else {
            ASSERT_TRUE(swap.apply());
            // Confirms that the file in the newly made folders really arrived, so the roll-back
            // has folders to remove.
            EXPECT_EQ(read(prefix + QStringLiteral("/share/newdir/deeper/file")), "new file in new folders");
            EXPECT_TRUE(swap.rollBack());
        }
        EXPECT_EQ(tree(prefix), before);
        EXPECT_EQ(read(prefix + QStringLiteral("/bin/BrindleApp")), "old");
    }
}

TEST(UpdateSwapTest, AFolderThatWasFilledMeanwhileStaysAndIsReported) {
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("package"));
    const QString prefix = dir.filePath(QStringLiteral("prefix"));
    write(package + QStringLiteral("/share/newdir/file"), "new");
    QDir().mkpath(prefix + QStringLiteral("/lib/brindle"));
    UpdateSwap swap(package, prefix, prefix + QStringLiteral("/lib/brindle/.update-backup-1"));
    ASSERT_TRUE(swap.apply());
    write(prefix + QStringLiteral("/share/newdir/someone-else"), "keep me");
    EXPECT_FALSE(swap.rollBack());
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/share/newdir/file")));
    EXPECT_EQ(read(prefix + QStringLiteral("/share/newdir/someone-else")), "keep me");
}

// A private file must not come back readable to others, nor (as root) owned by root.
TEST(UpdateSwapTest, ARollBackPutsBackEachFilesModeAndOwner) {
    struct File {
        const char *path;
        mode_t mode;
    };
    // The three modes differ in their group and other bits, so a restore that used one default
    // mode would fail for at least one file.
    const File files[] = {{"bin/BrindleApp", 0750}, {"etc/brindle.conf", 0640}, {"share/private", 0600}};
    for (const bool failsHalfWay : {true, false}) {
        SCOPED_TRACE(failsHalfWay ? "stopped half-way" : "rolled back after it was complete");
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("package"));
        const QString prefix = dir.filePath(QStringLiteral("prefix"));
        QList<struct stat> before;
        for (const File &file : files) {
            const QString installed = prefix + u'/' + QLatin1String(file.path);
            write(package + u'/' + QLatin1String(file.path), "new");
            write(installed, "old");
            // The mode is set explicitly because the mode a newly written file gets depends on the
            // umask.
            ASSERT_EQ(::chmod(QFile::encodeName(installed).constData(), file.mode), 0);
            // Only root can give a file away; as root, the owner must come back as well.
            if (::geteuid() == 0) {
                // uid and gid 65534 differ from root's, so a restore that recreated the files as
                // the running root would be caught.
                ASSERT_EQ(::chown(QFile::encodeName(installed).constData(), 65534, 65534), 0);
            }
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(installed).constData(), &info), 0);
            before.append(info);
        }
        // Written after the three files; in the half-way case a folder already sits at this path
        // in the prefix.
        write(package + QStringLiteral("/share/zz"), "placed last");
        if (failsHalfWay) QDir().mkpath(prefix + QStringLiteral("/share/zz"));
        QDir().mkpath(prefix + QStringLiteral("/lib/brindle"));

        UpdateSwap swap(package, prefix, prefix + QStringLiteral("/lib/brindle/.update-backup-1"));
        if (failsHalfWay) {
            EXPECT_FALSE(swap.apply());
        } else {
            ASSERT_TRUE(swap.apply());
            EXPECT_TRUE(swap.rollBack());
        }
        for (qsizetype index = 0; index < before.size(); ++index) {
            const QString installed = prefix + u'/' + QLatin1String(files[index].path);
            SCOPED_TRACE(installed.toStdString());
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(installed).constData(), &info), 0);
            EXPECT_EQ(read(installed), "old");
            // Masking with 07777 compares only the permission, setuid, setgid and sticky bits, not
            // the file-type bits.
            EXPECT_EQ(info.st_mode & 07777, before[index].st_mode & 07777);
            EXPECT_EQ(info.st_uid, before[index].st_uid);
            EXPECT_EQ(info.st_gid, before[index].st_gid);
        }
    }
}
