#pragma once

#include "BrindleApp/LaunchAtLogin/AutostartFailure.h"

#include <QByteArray>
#include <QString>

// The desktop's autostart entry that starts the application at login:
// <config home>/autostart/<id>.desktop, naming the program by its absolute path.
class AutostartEntry {
public:
    static constexpr const char *defaultId = "local.tessmark.brindle";
    static constexpr int fileMode = 0644;
    static constexpr qint64 maximumBytes = 64 * 1024;

    AutostartEntry(const QString &configHome, QString program, const QString &id = QLatin1String(defaultId));

    const QString &filePath() const { return filePath_; }
    const QString &program() const { return program_; }

    // The entry's text for `program`.
    static QByteArray contents(const QString &program);

    // Whether the desktop will start it: the entry exists, reads as a valid application entry, no
    // one has switched it off with "Hidden=true" or "X-GNOME-Autostart-enabled=false" (as
    // desktops' startup settings do), booleans read as GLib reads them, and the programs its Exec
    // and TryExec name are there to run.
    bool isEnabled() const;
    // Writes the entry whole and enabled (never half a file, whatever was there before), mode
    // 0644, folders made as needed; on failure says why in `failure`.
    bool install(AutostartFailure *failure = nullptr) const;
    // A missing entry is no error.
    bool uninstall(AutostartFailure *failure = nullptr) const;
    QString folderPath() const;

private:
    QString filePath_;
    QString program_;
};
