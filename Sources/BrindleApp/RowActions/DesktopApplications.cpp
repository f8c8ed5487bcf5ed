/*
 * Finds and starts installed applications from XDG desktop files. Folder and list orders come from
 * the environment with the XDG defaults, earlier entries winning, and every lookup accepts only
 * files that application() judges startable. launch rereads the chosen file, turns its Exec line
 * into arguments with DesktopEntry::execArguments, resolves the first one through executable() and
 * starts it detached.
 */
#include "BrindleApp/RowActions/DesktopApplications.h"

#include "BrindleCore/Launching/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace {
// Splits a colon-separated list such as a PATH value and keeps only the absolute entries:
// "/usr/share::share:/opt" gives "/usr/share" and "/opt", dropping the empty entry and the
// relative one.
QStringList absoluteFolders(const QString &list) {
    QStringList folders;
    for (const QString &folder : list.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder)) folders.append(folder);
    return folders;
}

DesktopEntry::Groups readEntry(const QString &path) {
    QFile file(path);
    // A file that cannot be opened reads as having no groups, and only its first fileSizeLimit
    // bytes are ever parsed.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return DesktopEntry::parse(file.read(DesktopApplications::fileSizeLimit));
}

// An application entry that may be started: hidden or typeless entries and those without a
// command do not count.
std::optional<DesktopEntry::Group> application(const QString &path) {
    const DesktopEntry::Groups groups = readEntry(path);
    const auto entry = groups.constFind(QStringLiteral("Desktop Entry"));
    if (entry == groups.cend()) return std::nullopt;
    if (entry->value(QStringLiteral("Type")) != u"Application") return std::nullopt;
    // Only the exact value "true" hides an entry.
    if (entry->value(QStringLiteral("Hidden")) == u"true") return std::nullopt;
    if (entry->value(QStringLiteral("Exec")).isEmpty()) return std::nullopt;
    return *entry;
}
} // namespace

QStringList DesktopApplications::applicationFolders() const {
    QStringList folders{environment_.dataHome() + QStringLiteral("/applications")};
    // Without XDG_DATA_DIRS the standard default applies, so /usr/local/share/applications and
    // then /usr/share/applications follow the user's own folder.
    const QString dataDirs =
        environment_.value(QStringLiteral("XDG_DATA_DIRS")).value_or(QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &folder : absoluteFolders(dataDirs))
        folders.append(folder + QStringLiteral("/applications"));
    return folders;
}

QStringList DesktopApplications::mimeAppsLists() const {
    // Lookup order: the user's config file, each XDG_CONFIG_DIRS entry (default /etc/xdg), then a
    // mimeapps.list inside each application folder.
    QStringList lists{environment_.configHome() + QStringLiteral("/mimeapps.list")};
    const QString configDirs =
        environment_.value(QStringLiteral("XDG_CONFIG_DIRS")).value_or(QStringLiteral("/etc/xdg"));
    for (const QString &folder : absoluteFolders(configDirs))
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    for (const QString &folder : applicationFolders())
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    return lists;
}

std::optional<QString> DesktopApplications::desktopFile(const QString &id) const {
    // An id with a slash could name a file outside the application folders, and an empty one would
    // name the file ".desktop", so both are refused.
    if (id.isEmpty() || id.contains(u'/')) return std::nullopt;
    for (const QString &folder : applicationFolders()) {
        const QString path = folder + u'/' + id + QStringLiteral(".desktop");
        if (QFileInfo(path).isFile()) {
            // The first folder that has the id decides, even when it hides the application.
            if (application(path)) return path;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> DesktopApplications::schemeHandler(const QString &scheme) const {
    if (scheme.isEmpty()) return std::nullopt;
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme;
    for (const QString &list : mimeAppsLists()) {
        const DesktopEntry::Groups groups = readEntry(list);
        const QString defaults = groups.value(QStringLiteral("Default Applications")).value(mimeType);
        // A default may list several desktop files; one that is missing or cannot be started falls
        // through to the next entry, and then to the next list.
        for (const QString &file : DesktopEntry::listValue(defaults)) {
            if (!file.endsWith(QStringLiteral(".desktop"))) continue;
            // chopped(8) drops the eight characters of ".desktop", so "org.app.desktop" is looked
            // up as the id "org.app".
            if (const auto path = desktopFile(file.chopped(8))) return path;
        }
    }
    // Without a usable listed default, every desktop file is scanned folder by folder in name
    // order for one that declares the type; the count includes shadowed duplicates, and the 4001st
    // file ends the search with no handler.
    int looked = 0;
    // A file of an earlier folder stands in front of any later one of the same id.
    QSet<QString> seen;
    for (const QString &folder : applicationFolders()) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            if (++looked > fileCountLimit) return std::nullopt;
            if (seen.contains(name)) continue;
            seen.insert(name);
            const QString path = dir.filePath(name);
            const std::optional<DesktopEntry::Group> entry = application(path);
            if (entry && DesktopEntry::listValue(entry->value(QStringLiteral("MimeType"))).contains(mimeType))
                return path;
        }
    }
    return std::nullopt;
}

std::optional<QString> DesktopApplications::executable(const QString &name) const {
    if (QDir::isAbsolutePath(name)) {
        const QFileInfo info(name);
        if (info.isFile() && info.isExecutable()) return name;
        return std::nullopt;
    }
    // A relative path with a slash is refused rather than resolved against the working directory;
    // a bare name is searched in the absolute entries of the environment's PATH.
    if (name.contains(u'/')) return std::nullopt;
    const QString found = QStandardPaths::findExecutable(
        name, absoluteFolders(environment_.value(QStringLiteral("PATH")).value_or(QString())));
    if (found.isEmpty()) return std::nullopt;
    return found;
}

bool DesktopApplications::launch(const QString &desktopFile, const std::optional<QUrl> &url, QString *error) const {
    const auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    const std::optional<DesktopEntry::Group> entry = application(desktopFile);
    if (!entry) return fail(QStringLiteral("%1 is not an application that can be started.").arg(desktopFile));
    DesktopEntry::ExecContext context;
    if (url) context.target = url->toString(QUrl::FullyEncoded);
    context.name = DesktopEntry::unescapeValue(entry->value(QStringLiteral("Name")));
    context.icon = DesktopEntry::unescapeValue(entry->value(QStringLiteral("Icon")));
    context.filePath = desktopFile;
    QString why;
    const std::optional<QStringList> arguments =
        DesktopEntry::execArguments(entry->value(QStringLiteral("Exec")), context, &why);
    if (!arguments) return fail(QStringLiteral("The command of %1 cannot be used: %2.").arg(desktopFile, why));
    const std::optional<QString> program = executable(arguments->constFirst());
    if (!program) return fail(QStringLiteral("%1 was not found.").arg(arguments->constFirst()));

    QProcess process;
    process.setProgram(*program);
    process.setArguments(arguments->mid(1));
    process.setProcessEnvironment(environment_.toProcessEnvironment());
    process.setWorkingDirectory(environment_.home());
    // The child is detached with every standard stream on the null device and starts in the user's
    // home, so it takes neither this process's streams nor its working directory.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) return fail(process.errorString());
    return true;
}
