#include "BrindleUpdate/UpdateSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every folder and file below `root`, relative, sorted.
QStringList tree(const QString &root) {
    QStringList entries;
    QDir base(root);
    for (const QFileInfo &info :
         base.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = base.relativeFilePath(info.filePath());
        entries.append(name);
        if (info.isDir())
            for (const QString &inner : tree(info.filePath()))
                entries.append(name + u'/' + inner);
    }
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
    for (const Case c : {Case{"stopped half-way", true}, Case{"rolled back after it was complete", false}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("package"));
        const QString prefix = dir.filePath(QStringLiteral("prefix"));
        write(package + QStringLiteral("/bin/BrindleApp"), "new");
        write(package + QStringLiteral("/share/newdir/deeper/file"), "new file in new folders");
        write(package + QStringLiteral("/new-top/inner/file"), "new file in a new top folder");
        write(package + QStringLiteral("/share/zz"), "placed last");
        write(prefix + QStringLiteral("/bin/BrindleApp"), "old");
        write(prefix + QStringLiteral("/share/other-program.txt"), "not ours");
        QDir().mkpath(prefix + QStringLiteral("/lib/brindle"));
        // A folder where the package has its last file stops the swap after all the others.
        if (c.failsHalfWay) QDir().mkpath(prefix + QStringLiteral("/share/zz"));
        const QStringList before = tree(prefix);

        UpdateSwap swap(package, prefix, prefix + QStringLiteral("/lib/brindle/.update-backup-1"));
        if (c.failsHalfWay) {
            EXPECT_FALSE(swap.apply());
        } else {
            ASSERT_TRUE(swap.apply());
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
