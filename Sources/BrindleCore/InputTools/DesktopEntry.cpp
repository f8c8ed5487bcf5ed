/*
 * Reads an application's id and name from a ".desktop" file by scanning lines. `read` checks the
 * suffix and that the path is a file, then reads at most 64 KiB. It takes Type and Name only from
 * lines inside "[Desktop Entry]" and then gets the id from `idFor`.
 */
#include "BrindleCore/InputTools/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 maximumFileBytes = 64 * 1024;
const QString suffix = QStringLiteral(".desktop");
} // namespace

QString DesktopEntry::idFor(const QString &path, const QStringList &dataFolders) {
    // Relative paths and ".." parts are resolved first, so they compare equal to the cleaned
    // folder prefixes.
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString &dataFolder : dataFolders) {
        // The trailing slash stops ".../applications-old" from matching. Example:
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

std::optional<DesktopEntry> DesktopEntry::read(const QString &path, const QStringList &dataFolders) {
    if (!path.endsWith(suffix)) return std::nullopt;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Anything past the cap is ignored, which can cut the last line short.
    const QByteArray content = file.read(maximumFileBytes);
    bool inMainGroup = false;
    bool sawMainGroup = false;
    bool isApplication = false;
    QString name;
    for (const QByteArray &rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Every group header ends the main group; a repeated "[Desktop Entry]" header starts
            // it again.
            inMainGroup = line == "[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype equals = line.indexOf('=');
        // Lines without "=", or with nothing before it, are skipped.
        if (equals <= 0) continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // The last Type line in the group decides.
        if (key == "Type") isApplication = value == "Application";
        // The first Name wins; keys such as "Name[de]" differ and are ignored.
        if (key == "Name" && name.isEmpty()) name = QString::fromUtf8(value);
    }
    if (!sawMainGroup || !isApplication) return std::nullopt;
    const QString id = idFor(path, dataFolders);
    if (id.trimmed().isEmpty()) return std::nullopt;
    // A file without a Name gets its id as its name.
    if (name.isEmpty()) name = id;
    return DesktopEntry{id, name};
}
