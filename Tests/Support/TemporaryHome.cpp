/*
 * Owns a temporary folder used as HOME, removed with the object. writeFile puts files under it,
 * making folders as needed, and environment builds variables that point HOME and the XDG folders
 * at it, for a process run against it.
 */
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TemporaryHome::TemporaryHome() { dir_.setAutoRemove(true); }

QString TemporaryHome::writeFile(const QString &relativePath, const QByteArray &contents) const {
    const QString path = dir_.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // When the file cannot be opened nothing is written, yet the path is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(contents);
    return path;
}

Environment TemporaryHome::environment(const QHash<QString, QString> &extra) const {
    QHash<QString, QString> variables{
        {QStringLiteral("HOME"), path()},
        {QStringLiteral("XDG_CONFIG_HOME"), path() + QStringLiteral("/.config")},
        {QStringLiteral("XDG_DATA_HOME"), path() + QStringLiteral("/.local/share")},
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
    };
    // insert replaces an existing key, so extra can override HOME, PATH and the XDG folders.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        variables.insert(it.key(), it.value());
    return Environment(std::move(variables));
}
