#include "BrindleApp/Updates/UpdateLeftovers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

namespace UpdateLeftovers {

QStringList sweep(const QString &temporaryFolder, Date now, uid_t owner) {
    // Exactly the name the installer gives: the prefix and an upper-case UUID.
    static const QRegularExpression ownName(
        QStringLiteral("^BrindleUpdate-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QStringList removed;
    const QDir folder(temporaryFolder);
    for (const QString &name : folder.entryList({QStringLiteral("BrindleUpdate-*")},
                                                QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!ownName.match(name).hasMatch()) continue;
        const QString path = folder.filePath(name);
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
        if (!S_ISDIR(info.st_mode) || info.st_uid != owner) continue;
        if (now.secondsSince1970 - static_cast<double>(info.st_mtime) < oldAfterSeconds) continue;
        // Qt removes a link it meets inside instead of following it.
        if (QDir(path).removeRecursively()) removed.append(path);
    }
    return removed;
}

} // namespace UpdateLeftovers
