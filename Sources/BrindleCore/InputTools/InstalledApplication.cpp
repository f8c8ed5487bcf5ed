/*
 * Reads an application's id and name from a ".desktop" file through the DesktopEntry parser.
 * `read` parses at most 64 KiB into groups and takes "Desktop Entry", whose trimmed Type must be
 * "Application". It unescapes and trims Name, falling back to the id. `idFor` maps the path to an
 * id below the data folders' "applications" folders.
 */
#include "BrindleCore/InputTools/InstalledApplication.h"

#include "BrindleCore/Launching/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 maximumFileBytes = 64 * 1024;
const QString suffix = QStringLiteral(".desktop");
} // namespace

QString InstalledApplication::idFor(const QString &path, const QStringList &dataFolders) {
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString &dataFolder : dataFolders) {
        // The trailing slash stops ".../applications-old" from matching;
        // ".../applications/kde/org.foo.desktop" gives "kde-org.foo".
        const QString folder = QDir::cleanPath(dataFolder + QStringLiteral("/applications")) + u'/';
        if (!file.startsWith(folder)) continue;
        QString relative = file.mid(folder.size());
        if (relative.endsWith(suffix)) relative.chop(suffix.size());
        return relative.replace(u'/', u'-');
    }
    QString name = QFileInfo(file).fileName();
    if (name.endsWith(suffix)) name.chop(suffix.size());
    return name;
}

std::optional<InstalledApplication> InstalledApplication::read(const QString &path, const QStringList &dataFolders) {
    // Both checks come before opening, so a missing file or a folder is turned down without an
    // open.
    if (!path.endsWith(suffix) || !QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const DesktopEntry::Groups groups = DesktopEntry::parse(file.read(maximumFileBytes));
    const auto main = groups.constFind(QStringLiteral("Desktop Entry"));
    if (main == groups.constEnd() || main->value(QStringLiteral("Type")).trimmed() != u"Application")
        return std::nullopt;
    const QString id = idFor(path, dataFolders);
    if (id.trimmed().isEmpty()) return std::nullopt;
    // A Name that is blank after unescaping and trimming falls back to the id.
    const QString name = DesktopEntry::unescapeValue(main->value(QStringLiteral("Name"))).trimmed();
    return InstalledApplication{id, name.isEmpty() ? id : name};
}
