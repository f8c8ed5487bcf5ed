#pragma once

#include <QString>
#include <QUrl>

// Where releases come from. Fixed when the program is built; tests give their own bases (a local
// server without TLS), which the link rules then demand in place of GitHub's.
struct ReleaseSettings {
    QString repositoryOwner;
    QString repositoryName;
    QUrl apiBase; // scheme and host (and port) of the REST API
    QUrl webBase; // scheme and host (and port) that release pages and downloads must use
    QString archiveName;
    QString archiveContentType;

    static ReleaseSettings standard();
    // "Brindle-<machine>.tar.gz" for the machine this program was built for.
    static QString archiveNameForThisMachine();
    QString signatureName() const { return archiveName + QStringLiteral(".sig"); }
};
