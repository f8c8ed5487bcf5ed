/*
 * Exercises ExecutableCheck on small shell scripts written with chosen modes. isExecutableFile
 * only asks whether a path is an executable regular file, while isTrustedExecutable also asks for
 * safe ownership and modes on the file and on each folder above it. The negative trust case runs
 * in a temporary folder under a world-writable parent. The positive ones need
 * SafeScratchFolder::root and are skipped when it is empty.
 */
#include "Platform/Linux/ExecutableCheck.h"
#include "SafeScratchFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString makeTool(const QString &folder, const QString &name, mode_t mode) {
    const QString path = folder + u'/' + name;
    QFile file(path);
    // The results of open and chmod go unchecked; a failure would show up as a wrong expectation
    // below.
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}
} // namespace

TEST(ExecutableCheckTests, TrustNeedsSafeOwnershipAndModesAllTheWayUp) {
    QTemporaryDir dir; // under /tmp, which is world-writable: the whole chain must fail there
    const QString sticky = makeTool(dir.path(), "tool", 0755);
    EXPECT_TRUE(ExecutableCheck::isExecutableFile(sticky));
    EXPECT_FALSE(ExecutableCheck::isTrustedExecutable(sticky, ::getuid()));

    // The positive cases need a folder whose parents are all safe.
    const QString scratch = SafeScratchFolder::root();
    if (scratch.isEmpty()) GTEST_SKIP() << "no folder here has a safe chain of parents";
    QTemporaryDir local(scratch + "/exec-XXXXXX");
    ::chmod(QFile::encodeName(local.path()).constData(), 0755);
    const QString good = makeTool(local.path(), "good", 0755);
    const QString groupWritable = makeTool(local.path(), "group", 0775);
    const QString notExecutable = makeTool(local.path(), "plain", 0644);
    const QString link = local.path() + "/link";
    // The link points at good and is trusted too, so the check judges the target rather than the
    // link.
    QFile::link(good, link);
    EXPECT_TRUE(ExecutableCheck::isTrustedExecutable(good, ::getuid()));
    EXPECT_TRUE(ExecutableCheck::isTrustedExecutable(link, ::getuid()));
    EXPECT_FALSE(ExecutableCheck::isTrustedExecutable(groupWritable, ::getuid()));
    EXPECT_FALSE(ExecutableCheck::isExecutableFile(notExecutable));
    EXPECT_FALSE(ExecutableCheck::isExecutableFile(local.path()));
    EXPECT_FALSE(ExecutableCheck::isExecutableFile(local.path() + "/missing"));

    ::chmod(QFile::encodeName(local.path()).constData(), 0777);
    EXPECT_FALSE(ExecutableCheck::isTrustedExecutable(good, ::getuid()));
    ::chmod(QFile::encodeName(local.path()).constData(), 0755);
}
