#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// An installed application as a desktop entry: its desktop-file id and its name.
struct InstalledApplication {
    QString id;
    QString name;

    // The application in the ".desktop" file at `path`: one whose "[Desktop Entry]" group says
    // "Type=Application", read up to 64 KiB. The id is the path below the first of `dataFolders`'
    // "applications" folders that holds the file, with "/" read as "-"; for a file elsewhere, its
    // own name. The name is the untranslated "Name", else the id. None for anything else.
    static std::optional<InstalledApplication> read(const QString &path, const QStringList &dataFolders);
    static QString idFor(const QString &path, const QStringList &dataFolders);

    bool operator==(const InstalledApplication &) const = default;
};
