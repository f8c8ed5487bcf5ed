#include "BrindleApp/LaunchAtLogin/AutostartEntry.h"

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Launching/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {
// Whether `program` names something that runs, looked up as GLib looks it up: a name with a slash
// as it stands (an executable that is no folder), a bare one on PATH.
bool isProgramFound(const QString &program) {
    if (!program.contains(u'/')) return !QStandardPaths::findExecutable(program).isEmpty();
    const QByteArray native = QFile::encodeName(program);
    struct stat info {};
    return ::access(native.constData(), X_OK) == 0 && ::stat(native.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}
} // namespace

bool AutostartEntry::isEnabled() const {
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly)) return false; // missing, or unreadable to the session too
    // An entry is a few hundred bytes; whatever lies past the bound is not read. Read as the
    // session reads it (GLib): a file it rejects, or one that is no application entry, starts
    // nothing.
    const auto keyFile = DesktopEntry::parseKeyFile(file.read(maximumBytes));
    const QString main = QStringLiteral("Desktop Entry");
    if (!keyFile || keyFile->startGroup != main) return false;
    const DesktopEntry::Group entry = keyFile->groups.value(main);
    if (entry.value(QStringLiteral("Type")) != u"Application") return false;
    if (DesktopEntry::booleanValue(entry.value(QStringLiteral("Hidden"))) == true) return false;
    // GNOME's session skips an entry whose switch is there but does not read as true.
    const auto gnome = entry.constFind(QStringLiteral("X-GNOME-Autostart-enabled"));
    if (gnome != entry.cend() && DesktopEntry::booleanValue(*gnome) != true) return false;
    // Nor does the desktop start an entry whose program is gone (the application was moved or
    // reinstalled elsewhere), or whose TryExec program is.
    const QString tryExec = DesktopEntry::unescapeValue(entry.value(QStringLiteral("TryExec")));
    if (!tryExec.isEmpty() && !isProgramFound(tryExec)) return false;
    const auto arguments = DesktopEntry::execArguments(entry.value(QStringLiteral("Exec")), {});
    return arguments && isProgramFound(arguments->constFirst());
}

QString AutostartEntry::folderPath() const { return QFileInfo(filePath_).path(); }

namespace {
// Why the folder could not be made: mkpath keeps the system's reason to itself, so the last
// step is tried once more to hear it.
AutostartFailure folderFailure(const QString &folder) {
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) return {AutostartFailure::Kind::folderBlocked, folder, {}};
    const int made = ::mkdir(QFile::encodeName(folder).constData(), 0700);
    const QString why = made == 0 ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (made == 0) ::rmdir(QFile::encodeName(folder).constData());
    return {AutostartFailure::Kind::folderNotMade, folder, why};
}
} // namespace

bool AutostartEntry::install(AutostartFailure *failure) const {
    const auto fail = [failure](AutostartFailure why) {
        if (failure) *failure = std::move(why);
        return false;
    };
    if (!QDir::isAbsolutePath(program_)) return fail({AutostartFailure::Kind::relativeProgram, program_, {}});
    const QString folder = folderPath();
    if (!QDir().mkpath(folder)) return fail(folderFailure(folder));
    QSaveFile file(filePath_);
    const auto notWritten = [&] { return fail({AutostartFailure::Kind::notWritten, filePath_, file.errorString()}); };
    if (!file.open(QIODevice::WriteOnly)) return notWritten();
    const QByteArray text = contents(program_);
    if (file.write(text) != text.size()) return notWritten();
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return notWritten();
    if (!file.commit()) return notWritten();
    return true;
}

bool AutostartEntry::uninstall(AutostartFailure *failure) const {
    QFile file(filePath_);
    if (!file.exists()) return true;
    if (file.remove()) return true;
    if (failure) *failure = {AutostartFailure::Kind::notRemoved, filePath_, file.errorString()};
    return false;
}
