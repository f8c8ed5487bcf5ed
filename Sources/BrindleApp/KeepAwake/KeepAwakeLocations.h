#pragma once

#include <QString>
#include <cstdint>

// Every file and program the keep-awake controller touches. The installed app uses `system()`;
// only tests build other ones.
struct KeepAwakeLocations {
    QString baseFolder;
    QString installedHelper;
    QString unitFile;
    QString unitName;
    // The helper installed beside the app, which installs the daemon's own copy.
    QString bundledHelper;
    QString systemctl;
    // Owner of the helper's files: root on a real system.
    std::uint32_t rootUid = 0;

    // `applicationFilePath` is the running app, `<prefix>/bin/BrindleApp`.
    static KeepAwakeLocations system(const QString &applicationFilePath);
};
