#pragma once

#include <QByteArray>
#include <QString>

// The desktop's autostart entry that starts the application at login:
// <config home>/autostart/<id>.desktop, naming the program by its absolute path.
class AutostartEntry {
public:
    static constexpr const char *defaultId = "local.tessmark.brindle";
    static constexpr int fileMode = 0644;

    AutostartEntry(const QString &configHome, QString program, const QString &id = QLatin1String(defaultId));

    const QString &filePath() const { return filePath_; }
    const QString &program() const { return program_; }

    // The entry's text for `program`.
    static QByteArray contents(const QString &program);

    bool isInstalled() const;
    // Writes the entry whole (never half a file), mode 0644, folders made as needed; on failure
    // says why in `error`.
    bool install(QString *error = nullptr) const;
    // A missing entry is no error.
    bool uninstall(QString *error = nullptr) const;

private:
    QString filePath_;
    QString program_;
};
