/*
 * Checks that the folder walk lists only regular files below a root, follows no links, and obeys
 * its options for hidden names, depth, name filter and order. Every case walks the same prepared
 * tree through walked(), which also checks that each returned path lies below the root and carries
 * a modification time. Unordered cases are compared after sorting; ordered ones are compared as
 * walked.
 */
#include "BrindleCore/Foundation/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Creates the parent folders and then an empty file; a failed ASSERT here returns only from this
// helper, not from the test that called it.
void write(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Paths below the root, in the order walked.
QStringList walked(const QString &root, const FolderWalk::Options &options) {
    QStringList paths;
    // Paths are compared as bytes, so the prefix is the encoded root plus a slash, and the
    // relative part is whatever follows it.
    const QByteArray prefix = QFile::encodeName(root) + '/';
    for (const FolderWalk::File &file : FolderWalk::files(QFile::encodeName(root), options)) {
        EXPECT_TRUE(file.path.startsWith(prefix)) << file.path.constData();
        EXPECT_GT(file.modified.tv_sec, 0);
        paths.append(QFile::decodeName(file.path.mid(prefix.size())));
    }
    return paths;
}

QStringList sortedCopy(QStringList list) {
    list.sort();
    return list;
}

} // namespace

TEST(FolderWalkTests, OptionsChooseHiddenEntriesDepthNamesAndOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // A name starting with a dot is hidden whether it names a file or a folder: x/.jsonl is a
    // hidden file in a visible folder, and .dot/inside.jsonl is a visible name in a hidden folder.
    for (const char *name : {"b.jsonl", "a.jsonl", "a/z.jsonl", "a/b/deep.jsonl", "a/b/c/deeper.jsonl", ".hidden.jsonl",
                             ".dot/inside.jsonl", "x/.jsonl", "notes.txt", "é/ü.jsonl"})
        write(root + u'/' + QString::fromUtf8(name));
    // Links and other non-regular entries are never files, and a linked folder is never entered.
    ASSERT_EQ(::symlink("a", QFile::encodeName(root + "/link").constData()), 0);
    // linked.jsonl would pass the name filter, and link would lead back into a, so a/z.jsonl
    // appearing only once shows that neither link was followed.
    ASSERT_EQ(::symlink("b.jsonl", QFile::encodeName(root + "/linked.jsonl").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe.jsonl").constData(), 0600), 0);

    const auto jsonl = [](QByteArrayView name) { return name.endsWith(".jsonl"); };
    struct Case {
        const char *what;
        FolderWalk::Options options;
        QStringList expected;
        bool ordered;
    };
    // Going by the cases, options are given in the order hidden, depth, sorted, name filter. A
    // depth of 0 keeps only the root's own files, 1 adds one folder level, and no depth means no
    // limit. The default options have no filter, so notes.txt appears only in the first case.
    const Case cases[] = {
        {"everything visible",
         {},
         {"a.jsonl", "a/b/c/deeper.jsonl", "a/b/deep.jsonl", "a/z.jsonl", "b.jsonl", "notes.txt", "é/ü.jsonl"},
         false},
        {"hidden included",
         {true, std::nullopt, false, jsonl},
         {".dot/inside.jsonl", ".hidden.jsonl", "a.jsonl", "a/b/c/deeper.jsonl", "a/b/deep.jsonl", "a/z.jsonl",
          "b.jsonl", "x/.jsonl", "é/ü.jsonl"},
         false},
        {"root only", {false, 0, false, jsonl}, {"a.jsonl", "b.jsonl"}, false},
        {"two levels, sorted, files before folders",
         {false, 1, true, jsonl},
         {"a.jsonl", "b.jsonl", "a/z.jsonl", "é/ü.jsonl"},
         true},
        {"sorted, depth first",
         {false, std::nullopt, true, jsonl},
         {"a.jsonl", "b.jsonl", "a/z.jsonl", "a/b/deep.jsonl", "a/b/c/deeper.jsonl", "é/ü.jsonl"},
         true},
    };
    // In the sorted depth-first case, each folder's files come before its sub-folders. So
    // a/z.jsonl precedes a/b/deep.jsonl, which precedes a/b/c/deeper.jsonl, before the walk moves
    // on to é.
    for (const Case &c : cases) {
        const QStringList paths = walked(root, c.options);
        EXPECT_EQ(c.ordered ? paths : sortedCopy(paths), c.expected) << c.what;
    }
}

TEST(FolderWalkTests, MissingOrUnreadableFoldersGiveNothingAndAreSkipped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A root that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(FolderWalk::files(QFile::encodeName(dir.path() + "/absent"), {}).empty());
    write(dir.path() + "/ok/kept.jsonl");
    write(dir.path() + "/locked/lost.jsonl");
    // Clearing every permission makes locked unreadable, so the walk must skip it and still return
    // the file in ok.
    ASSERT_TRUE(QFile::setPermissions(dir.path() + "/locked", QFileDevice::Permissions()));
    const QStringList paths = walked(dir.path(), {});
    // Permissions are restored before any check or skip so that the temporary folder can still be
    // deleted.
    QFile::setPermissions(dir.path() + "/locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The root user bypasses folder permissions, so the locked folder would be read and the
    // expectation could not hold.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    EXPECT_EQ(paths, QStringList{"ok/kept.jsonl"});
}
