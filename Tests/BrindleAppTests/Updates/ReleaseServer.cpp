/*
 * Serves a GitHub-shaped release for update tests from a loopback server. The constructor builds a
 * gzipped package for this machine, signs it with the test key and stores the latest-release JSON.
 * It then routes requests by the suffix of their path. settings() points both base URLs at the
 * loopback server. releaseJson() describes the archive and its .sig with real sizes and sha256
 * digests. InstalledPrefix writes an executable program file and an executable waiter file under a
 * temporary directory.
 */
#include "ReleaseServer.h"

#include "BrindleUpdate/ElfMachine.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Members start in declaration order (server, key, version, archive, signature), so archive can
// read version and signature can read key and archive. Reordering those fields would sign or name
// things that are not yet built.
ReleaseServer::ReleaseServer(const QString &version)
    : version(version), archive(goodPackage(version, ElfMachine::ofThisProgram().value_or(62)).gzipped()),
      signature(key.sign(archive)) {
    // latestBody is computed once here. Tests may overwrite it, or latestStatus and archiveStatus,
    // afterwards, because the responder reads these members on every request.
    latestBody = releaseJson();
    server.setResponder([this](const LoopbackHttpServer::Request &request) {
        const QByteArray target = request.target;
        const QString name = settings().archiveName;
        if (target.endsWith("/releases/latest"))
            return LoopbackHttpServer::Response{latestStatus, {}, latestBody, true};
        // The signature is always served with 200, independent of archiveStatus, so a test can
        // fail the archive download alone.
        if (target.endsWith((name + QStringLiteral(".sig")).toUtf8()))
            return LoopbackHttpServer::Response{200, {}, signature, true};
        if (target.endsWith(name.toUtf8())) return LoopbackHttpServer::Response{archiveStatus, {}, archive, true};
        // Any other path, including the release page itself, gets 404 with an empty body.
        return LoopbackHttpServer::Response{404, {}, {}, true};
    });
}

ReleaseSettings ReleaseServer::settings() const {
    return ReleaseSettings{QStringLiteral("acme"),
                           QStringLiteral("larkfold"),
                           server.baseURL(),
                           server.baseURL(),
                           ReleaseSettings::archiveNameForThisMachine(),
                           QStringLiteral("application/gzip")};
}

// For version 1.2.3 this gives the base URL followed by "/acme/larkfold/releases/tag/v1.2.3",
// which tests compare with the link the feature opens.
QString ReleaseServer::releasePage() const {
    return server.baseURL().toString() + QStringLiteral("/acme/larkfold/releases/tag/v") + version;
}

// The download prefix ends in a slash, so for 1.2.3 the archive URL is
// ".../releases/download/v1.2.3/" followed by the archive name.
QByteArray ReleaseServer::releaseJson(const QString &body) const {
    const QString download =
        server.baseURL().toString() + QStringLiteral("/acme/larkfold/releases/download/v") + version + u'/';
    const QString name = settings().archiveName;
    // Size and digest come from the bytes actually served, written as "sha256:" plus lowercase hex
    // from sha256Hex.
    const QJsonObject archiveAsset{{"name", name},
                                   {"browser_download_url", download + name},
                                   {"content_type", "application/gzip"},
                                   {"size", archive.size()},
                                   {"digest", QStringLiteral("sha256:") + sha256Hex(archive)}};
    const QJsonObject signatureAsset{{"name", name + QStringLiteral(".sig")},
                                     {"browser_download_url", download + name + QStringLiteral(".sig")},
                                     {"content_type", "application/octet-stream"},
                                     {"size", signature.size()},
                                     {"digest", QStringLiteral("sha256:") + sha256Hex(signature)}};
    // The tag carries a "v" prefix and the name does not; tests make a release current by
    // replacing "v1.2.3" in this text.
    const QJsonObject release{{"tag_name", QStringLiteral("v") + version},
                              {"name", version},
                              {"body", body},
                              {"html_url", releasePage()},
                              {"draft", false},
                              {"prerelease", false},
                              {"assets", QJsonArray{archiveAsset, signatureAsset}}};
    return QJsonDocument(release).toJson();
}

InstalledPrefix::InstalledPrefix() {
    for (const QString &file : {program(), waiter()}) {
        // The temporary directory starts empty, so the bin and lib/brindle parents must be created
        // before either file can be written.
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("#!/bin/sh\n");
        // Adding owner-execute to the existing permissions lets both files be run as scripts.
        out.setPermissions(out.permissions() | QFileDevice::ExeOwner);
    }
}
