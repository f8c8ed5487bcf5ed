#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Finds an X11 window's application by its WM_CLASS among the installed desktop files: the file
// whose StartupWMClass names the class, else a file named after the class or the instance (any
// case), else the class itself in lower case.
class DesktopFileIds {
public:
    // Reads the "applications" folders of these data folders (earlier ones win), at most 4000
    // files and 64 KiB of each.
    static DesktopFileIds scan(const QStringList &dataFolders);

    QString idFor(const QString &instance, const QString &windowClass) const;
    // The untranslated "Name" of the desktop file with this id; none when it has none or no file.
    std::optional<QString> nameFor(const QString &id) const;

private:
    QHash<QString, QString> byStartupClass_; // lower-cased StartupWMClass → id
    QHash<QString, QString> byLowerId_;      // lower-cased id → id
    QHash<QString, QString> names_;          // id → Name
};
