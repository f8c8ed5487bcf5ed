/*
 * Builds three lookups from the installed desktop files in one scan: lower-cased StartupWMClass to
 * id, lower-cased id to id, and id to Name. idFor tries the first two in turn and then falls back
 * to the lower-cased names, while nameFor reads the third.
 */
#include "Platform/Linux/DesktopFileIds.h"

#include <QDirIterator>
#include <QFile>

namespace {
constexpr int maximumFiles = 4000;
constexpr qint64 maximumFileBytes = 64 * 1024;

// A desktop file's id: its path below the applications folder with "/" turned into "-".
QString idOf(const QString &applicationsFolder, const QString &path) {
    // E.g. folder "/usr/share/applications" and path "/usr/share/applications/kde/org.foo.desktop"
    // give "kde/org.foo" once the eight-character suffix is chopped, then "kde-org.foo".
    QString relative = path.mid(applicationsFolder.size() + 1);
    relative.chop(int(sizeof(".desktop") - 1));
    return relative.replace(u'/', u'-');
}
} // namespace

DesktopFileIds DesktopFileIds::scan(const QStringList &dataFolders) {
    DesktopFileIds ids;
    int files = 0;
    for (const QString &dataFolder : dataFolders) {
        const QString folder = dataFolder + QStringLiteral("/applications");
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        // The file cap counts across all data folders together; files past it are never read.
        while (it.hasNext() && files < maximumFiles) {
            const QString path = it.next();
            ++files;
            const QString id = idOf(folder, path);
            // An id already seen in any case is skipped with its whole file, so the earlier data
            // folder wins.
            if (ids.byLowerId_.contains(id.toLower())) continue;
            ids.byLowerId_.insert(id.toLower(), id);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray content = file.read(maximumFileBytes);
            bool sawClass = false;
            for (const QByteArray &line : content.split('\n')) {
                // Only the main group's name: actions and translations come later or carry "[".
                if (line.startsWith("[Desktop Action")) break;
                // "Name=" does not match translated keys such as "Name[de]=", and only the first
                // Name is kept.
                if (line.startsWith("Name=") && !ids.names_.contains(id)) {
                    const QString name = QString::fromUtf8(line.mid(5)).trimmed();
                    if (!name.isEmpty()) ids.names_.insert(id, name);
                }
                if (sawClass || !line.startsWith("StartupWMClass=")) continue;
                sawClass = true;
                const QString wmClass = QString::fromUtf8(line.mid(15)).trimmed().toLower();
                // A class already claimed by an earlier file stays with that file.
                if (!wmClass.isEmpty() && !ids.byStartupClass_.contains(wmClass))
                    ids.byStartupClass_.insert(wmClass, id);
            }
        }
    }
    return ids;
}

QString DesktopFileIds::idFor(const QString &instance, const QString &windowClass) const {
    // Each lookup tries the class before the instance, and StartupWMClass matches beat file names.
    for (const QString &name : {windowClass, instance})
        if (const auto it = byStartupClass_.constFind(name.toLower()); it != byStartupClass_.constEnd()) return *it;
    for (const QString &name : {windowClass, instance})
        if (const auto it = byLowerId_.constFind(name.toLower()); it != byLowerId_.constEnd()) return *it;
    // With no match, the result is the lower-cased class, or the instance when the class is empty.
    return windowClass.isEmpty() ? instance.toLower() : windowClass.toLower();
}

std::optional<QString> DesktopFileIds::nameFor(const QString &id) const {
    if (const auto it = names_.constFind(id); it != names_.constEnd()) return *it;
    return std::nullopt;
}
