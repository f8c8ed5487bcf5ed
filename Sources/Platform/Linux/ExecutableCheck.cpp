/*
 * isExecutableFile resolves links and accepts only a regular file this process may execute.
 * isTrustedExecutable adds ownership checks: the file and every folder above it, up to the root,
 * must be owned by root or `uid` and writable by neither group nor others.
 */
#include "Platform/Linux/ExecutableCheck.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace ExecutableCheck {

namespace {
// Mode 0755 owned by root passes; 0775, or 1777 as on /tmp, fails on the group or other write bit.
bool ownedSafely(const struct stat &info, uid_t uid) {
    if (info.st_uid != 0 && info.st_uid != uid) return false;
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace

bool isExecutableFile(const QString &path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // A missing file or a broken link gives an empty canonical path.
    if (resolved.isEmpty()) return false;
    struct stat info {};
    if (::stat(QFile::encodeName(resolved).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return ::access(QFile::encodeName(resolved).constData(), X_OK) == 0;
}

bool isTrustedExecutable(const QString &path, uid_t uid) {
    if (!isExecutableFile(path)) return false;
    QString current = QFileInfo(path).canonicalFilePath();
    struct stat info {};
    if (::stat(QFile::encodeName(current).constData(), &info) != 0 || !ownedSafely(info, uid)) return false;
    // The path is walked upward: "/usr/bin/tool", then "/usr/bin", "/usr" and "/", and every step
    // is checked.
    while (current != QLatin1String("/")) {
        current = QFileInfo(current).absolutePath();
        if (::stat(QFile::encodeName(current).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
        if (!ownedSafely(info, uid)) return false;
    }
    return true;
}

} // namespace ExecutableCheck
