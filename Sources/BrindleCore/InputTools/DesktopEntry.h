#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// An installed application as a desktop entry: its desktop-file id and its name.
struct DesktopEntry {
    QString id;
    QString name;

    // The entry in the ".desktop" file at `path`: an application ("Type=Application") whose
    // "[Desktop Entry]" group we can read, at most 64 KiB of it. The id is the path below the
    // first of `dataFolders`' "applications" folders that holds the file, with "/" read as "-";
    // for a file elsewhere, its own name. The name is the untranslated "Name", else the file's
    // name without ".desktop". None for anything else.
    static std::optional<DesktopEntry> read(const QString &path, const QStringList &dataFolders);
    // The id alone, as above.
    static QString idFor(const QString &path, const QStringList &dataFolders);

    bool operator==(const DesktopEntry &) const = default;
};
