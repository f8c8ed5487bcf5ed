/*
 * Fills in the built-in release source. The owner and both hosts come from build-time constants,
 * and each host is given the https scheme. The archive name follows the build's CPU architecture.
 */
#include "BrindleCore/Updates/ReleaseSettings.h"

#include "UpdateSettings.h"

#include <QSysInfo>

ReleaseSettings ReleaseSettings::standard() {
    return ReleaseSettings{QString::fromUtf8(UpdateSettings::releaseOwner),
                           QStringLiteral("larkfold"),
                           QUrl(QStringLiteral("https://") + QString::fromUtf8(UpdateSettings::releaseApiHost)),
                           QUrl(QStringLiteral("https://") + QString::fromUtf8(UpdateSettings::releaseWebHost)),
                           archiveNameForThisMachine(),
                           QStringLiteral("application/gzip")};
}

QString ReleaseSettings::archiveNameForThisMachine() {
    // For example, an x86_64 build asks for "Brindle-x86_64.tar.gz".
    return QStringLiteral("Brindle-") + QSysInfo::buildCpuArchitecture() + QStringLiteral(".tar.gz");
}
