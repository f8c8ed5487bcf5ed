#include "BrindleApp/KeepAwake/KeepAwakeLocations.h"

#include "BrindleSleepHelper/SleepHelperPaths.h"

#include <QDir>
#include <QFileInfo>

// Builds the real system's locations: the helper's own paths come from SleepHelperPaths, and only
// the bundled helper depends on where the app runs.
KeepAwakeLocations KeepAwakeLocations::system(const QString &applicationFilePath) {
    const QString binFolder = QFileInfo(applicationFilePath).absolutePath();
    KeepAwakeLocations locations;
    locations.baseFolder = SleepHelperPaths::baseFolder;
    locations.installedHelper = SleepHelperPaths::programFolder + u'/' + SleepHelperPaths::programName;
    locations.unitFile = SleepHelperPaths::unitFolder + u'/' + SleepHelperPaths::unitName;
    locations.unitName = SleepHelperPaths::unitName;
    // For an app at /usr/bin/BrindleApp, binFolder is /usr/bin, and cleanPath folds the ".." to
    // give /usr/lib/brindle/ followed by the program name.
    locations.bundledHelper =
        QDir::cleanPath(binFolder + QStringLiteral("/../lib/brindle/") + SleepHelperPaths::programName);
    locations.systemctl = SleepHelperPaths::systemctl;
    locations.rootUid = 0;
    return locations;
}
