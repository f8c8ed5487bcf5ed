#include "BrindleApp/LaunchAtLogin/AutostartEntry.h"

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Launching/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

AutostartEntry::AutostartEntry(const QString &configHome, QString program, const QString &id)
    : filePath_(configHome + QStringLiteral("/autostart/") + id + QStringLiteral(".desktop")),
      program_(std::move(program)) {}

QByteArray AutostartEntry::contents(const QString &program) {
    // The launcher's own texts: the name the user knows the application by, in both languages.
    QByteArray text = "[Desktop Entry]\n"
                      "Type=Application\n";
    text += "Name=" + AppIdentity::brandName().toUtf8() + '\n';
    text += "Comment=Codex and Claude Code quota in the tray\n"
            "Comment[zh_CN]=" +
            QStringLiteral("在托盘中显示 Codex 与 Claude Code 的额度").toUtf8() + '\n';
    text += "Exec=" + DesktopEntry::execLine({program}).toUtf8() + '\n';
    text += "Icon=local.tessmark.brindle\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool AutostartEntry::isEnabled() const {
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly)) return false; // missing, or unreadable to the session too
    // An entry is a few hundred bytes; whatever lies past the bound is not read.
    const DesktopEntry::Group entry =
        DesktopEntry::parse(file.read(maximumBytes)).value(QStringLiteral("Desktop Entry"));
    const auto is = [&entry](const QString &key, QLatin1String value) {
        return entry.value(key).trimmed().compare(value, Qt::CaseInsensitive) == 0;
    };
    return !is(QStringLiteral("Hidden"), QLatin1String("true")) &&
           !is(QStringLiteral("X-GNOME-Autostart-enabled"), QLatin1String("false"));
}

bool AutostartEntry::install(QString *error) const {
    const auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    if (!QDir::isAbsolutePath(program_)) return fail(QStringLiteral("The program's path is not absolute."));
    if (!QDir().mkpath(QFileInfo(filePath_).path()))
        return fail(QStringLiteral("Cannot make the folder of %1.").arg(filePath_));
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    const QByteArray text = contents(program_);
    if (file.write(text) != text.size()) return fail(file.errorString());
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return fail(file.errorString());
    if (!file.commit()) return fail(file.errorString());
    return true;
}

bool AutostartEntry::uninstall(QString *error) const {
    QFile file(filePath_);
    if (!file.exists()) return true;
    if (file.remove()) return true;
    if (error) *error = file.errorString();
    return false;
}
