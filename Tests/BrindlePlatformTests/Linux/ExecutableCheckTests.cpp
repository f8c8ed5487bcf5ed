#include "Linux/ExecutableCheck.h"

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

    // A folder under the build tree; its parents must be safe for the positive cases to mean anything.
    QTemporaryDir local(QString::fromLatin1(BRINDLE_TEST_BINARY_DIR) + "/exec-XXXXXX");
    for (QString folder = QString::fromLatin1(BRINDLE_TEST_BINARY_DIR); folder != "/";
         folder = QFileInfo(folder).absolutePath()) {
        struct stat info {};
        ::stat(QFile::encodeName(folder).constData(), &info);
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) || (info.st_uid != 0 && info.st_uid != ::getuid()))
            GTEST_SKIP() << "the build folder lies under a shared folder: " << folder.toStdString();
    }
    ::chmod(QFile::encodeName(local.path()).constData(), 0755);
    const QString good = makeTool(local.path(), "good", 0755);
    const QString groupWritable = makeTool(local.path(), "group", 0775);
    const QString notExecutable = makeTool(local.path(), "plain", 0644);
    const QString link = local.path() + "/link";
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
