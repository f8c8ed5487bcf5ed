#pragma once

#include "BrindleCore/Updates/ReleaseSettings.h"
#include "BrindleCore/Versions/SemanticVersion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

// One asset of a release as the REST API lists it.
struct GitHubReleaseAsset {
    QString name;
    QUrl browserDownloadURL;
    QString contentType;
    std::int64_t size = 0;
    std::optional<QString> digest;
    // The link exactly as the reply wrote it: QUrl decodes some escapes, and the rules must
    // see them.
    QString browserDownloadURLText;

    static constexpr std::int64_t largestSize = 104'857'600; // 100 MiB
    static constexpr std::int64_t signatureSize = 64;        // one Ed25519 signature

    // The 64 lower-case hexadecimal digits after "sha256:", else none.
    std::optional<QString> expectedSHA256() const;

    bool operator==(const GitHubReleaseAsset &) const = default;
};

// The latest release of the repository, decoded from the REST API's reply.
struct GitHubRelease {
    QString tagName;
    std::optional<QString> name;
    std::optional<QString> body;
    QUrl htmlURL;
    bool draft = false;
    bool prerelease = false;
    QList<GitHubReleaseAsset> assets;
    QString htmlURLText; // as written, see GitHubReleaseAsset::browserDownloadURLText

    // None when a required member is missing or mistyped, or any asset fails to decode.
    static std::optional<GitHubRelease> decode(const QByteArray &json);

    // The release's version when it may be offered: a version tag, neither draft nor
    // pre-release, and a page link that is exactly the repository's page for this tag.
    std::optional<SemanticVersion> eligibleVersion(const ReleaseSettings &settings) const;
    // The one archive that may be installed, with its signature beside it; none when zero or
    // several archives pass the rules.
    std::optional<GitHubReleaseAsset> eligibleUpdateAsset(const ReleaseSettings &settings) const;
    // The signature asset published beside the eligible archive, under the same rules.
    std::optional<GitHubReleaseAsset> signatureAsset(const ReleaseSettings &settings) const;

    bool operator==(const GitHubRelease &) const = default;
};
