#pragma once

#include "BrindleCore/Updates/GitHubRelease.h"
#include "BrindleCore/Versions/SemanticVersion.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <optional>
#include <utility>

// A GET request as plain values, so the rules can be checked without a network stack.
struct ReleaseRequest {
    QUrl url;
    int timeoutSeconds = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // For the whole answer; none when 0. `timeoutSeconds` bounds only a silence, so a host that
    // sends a byte now and then would otherwise hold the request for ever.
    int deadlineSeconds = 0;

    QByteArray header(const QByteArray &name) const;
};

namespace ReleaseRequests {
QString versionText(const SemanticVersion &version);
QByteArray userAgent(const SemanticVersion &appVersion);
std::optional<ReleaseRequest> latest(const ReleaseSettings &settings, const SemanticVersion &appVersion);
// None unless the asset carries a valid digest.
std::optional<ReleaseRequest> download(const GitHubReleaseAsset &asset, const SemanticVersion &appVersion);
} // namespace ReleaseRequests
