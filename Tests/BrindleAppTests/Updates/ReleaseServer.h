#pragma once

#include "BrindleAppTests/ResetCalendar/LoopbackHttpServer.h"
#include "BrindleCore/Updates/ReleaseSettings.h"
#include "PackageBuilder.h"

#include <QTemporaryDir>

// A local server playing GitHub: the latest-release reply, the archive and its signature, all
// for one version signed with a key of the test's own.
class ReleaseServer {
public:
    explicit ReleaseServer(const QString &version = QStringLiteral("1.2.3"));

    ReleaseSettings settings() const;
    QString releasePage() const;
    QByteArray releaseJson(const QString &body = QStringLiteral("notes")) const;

    LoopbackHttpServer server;
    TestSigningKey key;
    QString version;
    QByteArray archive;
    QByteArray signature;
    int latestStatus = 200;
    int archiveStatus = 200;
    QByteArray latestBody; // set by the constructor to releaseJson()
};

// A prefix the user owns, laid out as installed, with a stand-in for the waiter.
class InstalledPrefix {
public:
    InstalledPrefix();
    QString path() const { return dir.path(); }
    QString program() const { return dir.filePath(QStringLiteral("bin/BrindleApp")); }
    QString waiter() const { return dir.filePath(QStringLiteral("lib/brindle/BrindleUpdateInstaller")); }

    QTemporaryDir dir;
    QTemporaryDir temporary;
};
