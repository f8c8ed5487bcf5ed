#pragma once

#include "BrindleCore/Foundation/Environment.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The installed applications as the desktop knows them: desktop files in the XDG application
// folders, the handler of a link scheme (mimeapps.list defaults first, then any application that
// declares it), and starting one of them with a link as a single argument, never through a shell.
class DesktopApplications {
public:
    explicit DesktopApplications(Environment environment) : environment_(std::move(environment)) {}

    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS; earlier ones win.
    QStringList applicationFolders() const;
    // The desktop file of an id (its file name without ".desktop") that can be started.
    std::optional<QString> desktopFile(const QString &id) const;
    // The desktop file of the application that opens "<scheme>:" links.
    std::optional<QString> schemeHandler(const QString &scheme) const;
    // Starts the application, with `url` when given; on failure says why in `error`.
    bool launch(const QString &desktopFile, const std::optional<QUrl> &url, QString *error = nullptr) const;

    // A desktop file is read only up to this size, and at most this many are looked through.
    static constexpr qint64 fileSizeLimit = 64 * 1024;
    static constexpr int fileCountLimit = 4000;

private:
    QStringList mimeAppsLists() const;
    std::optional<QString> executable(const QString &name) const;

    Environment environment_;
};
