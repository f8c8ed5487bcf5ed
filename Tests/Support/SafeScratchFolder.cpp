/*
 * Checks a folder chain by calling stat on each folder from the given one up to "/". root tries
 * the build tree, $XDG_RUNTIME_DIR and, for root only, a folder under /run in that order, and
 * returns the first whose chain passes.
 */
#include "SafeScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeScratchFolder {

bool chainIsSafe(QString folder) {
    // absolutePath of a folder is its parent, so each turn moves one level up; a relative path is
    // resolved against the current directory.
    for (;; folder = QFileInfo(folder).absolutePath()) {
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0) return false;
        // A folder fails when group or others may write it or when its owner is neither root nor
        // this user; a failed stat fails the chain too.
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) || (info.st_uid != 0 && info.st_uid != ::getuid())) return false;
        if (folder == QLatin1String("/")) return true;
    }
}

QString root() {
    const QString build = QString::fromLatin1(BRINDLE_TEST_SUPPORT_BINARY_DIR);
    if (chainIsSafe(build)) return build;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && chainIsSafe(runtime)) return runtime;
    if (::getuid() == 0) {
        const QString run = QStringLiteral("/run/brindle-tests");
        // The mode is set to 0755 so group and others cannot write it whatever the umask; the
        // chain check below still decides.
        QDir().mkpath(run);
        ::chmod(QFile::encodeName(run).constData(), 0755);
        if (chainIsSafe(run)) return run;
    }
    return {};
}

} // namespace SafeScratchFolder
