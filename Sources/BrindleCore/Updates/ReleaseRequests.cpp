/*
 * Builds the update check's two GET requests as plain values. One asks the configured API base for
 * the latest release. The other downloads an asset and is refused unless the asset carries a
 * SHA-256 digest. Both send a User-Agent made from the app's version.
 */
#include "BrindleCore/Updates/ReleaseRequests.h"

// Header names compare without regard to case, so "accept" finds "Accept"; the first match wins,
// and a missing header gives an empty array.
QByteArray ReleaseRequest::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

namespace ReleaseRequests {

QString versionText(const SemanticVersion &version) {
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.patch);
}

QByteArray userAgent(const SemanticVersion &appVersion) {
    return QByteArrayLiteral("Brindle/") + versionText(appVersion).toLatin1();
}

std::optional<ReleaseRequest> latest(const ReleaseSettings &settings, const SemanticVersion &appVersion) {
    // A base with no host, such as a URL parsed from bare text, gives no request at all.
    if (!settings.apiBase.isValid() || settings.apiBase.host().isEmpty()) return std::nullopt;
    QUrl url = settings.apiBase;
    url.setPath(QStringLiteral("/repos/") + settings.repositoryOwner + u'/' + settings.repositoryName +
                QStringLiteral("/releases/latest"));
    if (!url.isValid()) return std::nullopt;
    // A release is a few kilobytes: a minute is room for the largest answer taken on a slow line.
    return ReleaseRequest{
        url, 10, {{"Accept", "application/vnd.github+json"}, {"User-Agent", userAgent(appVersion)}}, 60};
}

std::optional<ReleaseRequest> download(const GitHubReleaseAsset &asset, const SemanticVersion &appVersion) {
    if (!asset.expectedSHA256()) return std::nullopt;
    return ReleaseRequest{
        asset.browserDownloadURL, 60, {{"Accept", "application/octet-stream"}, {"User-Agent", userAgent(appVersion)}}};
}

} // namespace ReleaseRequests
