/*
 * Decodes a GitHub release's JSON into a GitHubRelease with its assets. The whole document is
 * rejected when a required member is missing or any member has the wrong type. Eligibility checks
 * come next: the tag must parse as a semantic version, the release must be neither a draft nor a
 * prerelease, and its page link must point into the configured repository. An update archive is
 * returned only when both the archive and its signature match exactly one eligible asset each. An
 * eligible asset has the expected name and size, a sha256 digest and a download link under that
 * tag.
 */
#include "BrindleCore/Updates/GitHubRelease.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <utility>

namespace {
// Members as a plain JSON decoder sees them: null counts as absent, a wrong type fails.
enum class Member { absent, wrongType, present };

// `out` is written only when the member is a string and is left untouched otherwise.
Member stringMember(const QJsonObject &object, const QString &key, QString &out) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return Member::absent;
    if (!value.isString()) return Member::wrongType;
    out = value.toString();
    return Member::present;
}

// Absent, null and wrong type all give none here: the member is required.
std::optional<QString> requiredString(const QJsonObject &object, const QString &key) {
    QString text;
    if (stringMember(object, key, text) != Member::present) return std::nullopt;
    return text;
}

// Absent or null is none; any other non-string fails the decoding (`ok` false).
std::optional<QString> optionalString(const QJsonObject &object, const QString &key, bool &ok) {
    QString text;
    switch (stringMember(object, key, text)) {
    case Member::absent:
        return std::nullopt;
    case Member::wrongType:
        ok = false;
        return std::nullopt;
    case Member::present:
        return text;
    }
    return std::nullopt;
}

// Parsed strictly and returned together with its text as written, which isRepositoryLink needs to
// check the raw path. Empty text fails.
std::optional<std::pair<QUrl, QString>> requiredURL(const QJsonObject &object, const QString &key) {
    const auto text = requiredString(object, key);
    if (!text || text->isEmpty()) return std::nullopt;
    QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return std::pair{url, *text};
}

// Only a JSON boolean passes: 0, 1, "true" or an absent member fail.
std::optional<bool> requiredBool(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    if (!value.isBool()) return std::nullopt;
    return value.toBool();
}

// A whole number that fits a signed 64-bit integer; booleans and fractions fail.
std::optional<std::int64_t> requiredInt64(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    // JSON numbers arrive as doubles, so this is the only numeric test.
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    // The bounds are -2^63 and 2^63 as doubles. The lower one is a valid int64; 2^63 itself is
    // excluded because it does not fit.
    if (number < -9.2233720368547758e18 || number >= 9.2233720368547758e18) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::optional<GitHubReleaseAsset> decodeAsset(const QJsonValue &value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    GitHubReleaseAsset asset;
    const auto name = requiredString(object, QStringLiteral("name"));
    const auto url = requiredURL(object, QStringLiteral("browser_download_url"));
    const auto contentType = requiredString(object, QStringLiteral("content_type"));
    const auto size = requiredInt64(object, QStringLiteral("size"));
    // `ok` starts true and only optionalString can clear it. Every member is read before the
    // single check, so every failure gives the same none.
    bool ok = true;
    asset.digest = optionalString(object, QStringLiteral("digest"), ok);
    if (!name || !url || !contentType || !size || !ok) return std::nullopt;
    asset.name = *name;
    asset.browserDownloadURL = url->first;
    asset.browserDownloadURLText = url->second;
    asset.contentType = *contentType;
    asset.size = *size;
    return asset;
}

// The path exactly as written between the authority and the query or fragment, so that a path
// that only matches once its escapes are decoded can be told apart.
QString rawPath(const QString &text) {
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    if (schemeEnd < 0) return {};
    // No slash after the authority gives an empty path, which never equals an expected path
    // beginning with "/".
    const qsizetype pathStart = text.indexOf(u'/', schemeEnd + 3);
    if (pathStart < 0) return {};
    qsizetype pathEnd = text.size();
    // The path ends at whichever of '?' or '#' comes first.
    for (const QChar stop : {u'?', u'#'}) {
        const qsizetype at = text.indexOf(stop, pathStart);
        if (at >= 0 && at < pathEnd) pathEnd = at;
    }
    return text.mid(pathStart, pathEnd - pathStart);
}

// The link must name the web host itself (no other port, no credentials, query or fragment) and
// exactly the expected path, both decoded and as written.
bool isRepositoryLink(const QUrl &url, const QString &text, const QString &expectedPath,
                      const ReleaseSettings &settings) {
    // Scheme and host compare without regard to case. The port must equal the web base's exactly,
    // so an explicit default port differs from an unset one.
    if (url.scheme().toLower() != settings.webBase.scheme().toLower()) return false;
    if (url.host().toLower() != settings.webBase.host().toLower()) return false;
    if (url.port() != settings.webBase.port()) return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.hasQuery() || url.hasFragment()) return false;
    // Both forms must match. "/o/r/a%2Fb" decodes to "/o/r/a/b", but its raw form differs, so it
    // fails when "/o/r/a/b" is expected.
    if (url.path(QUrl::FullyDecoded) != expectedPath) return false;
    return rawPath(text) == expectedPath;
}

QString repositoryPath(const ReleaseSettings &settings) {
    return QStringLiteral("/") + settings.repositoryOwner + QStringLiteral("/") + settings.repositoryName +
           QStringLiteral("/releases/");
}

// The sizes are inclusive bounds, by default from 1 up to the asset's largestSize.
struct AssetRule {
    QString name;
    std::optional<QString> contentType; // none: any
    std::int64_t smallest = 1;
    std::int64_t largest = GitHubReleaseAsset::largestSize;
};

bool isEligible(const GitHubReleaseAsset &asset, const AssetRule &rule, const QString &tagName,
                const ReleaseSettings &settings) {
    if (asset.name != rule.name) return false;
    if (rule.contentType && asset.contentType != *rule.contentType) return false;
    if (asset.size < rule.smallest || asset.size > rule.largest) return false;
    // An asset without a well-formed sha256 digest is never eligible.
    if (!asset.expectedSHA256()) return false;
    const QString path = repositoryPath(settings) + QStringLiteral("download/") + tagName + u'/' + rule.name;
    return isRepositoryLink(asset.browserDownloadURL, asset.browserDownloadURLText, path, settings);
}

std::optional<GitHubReleaseAsset> onlyEligible(const GitHubRelease &release, const AssetRule &rule,
                                               const ReleaseSettings &settings) {
    // A release that fails its own eligibility has no eligible asset.
    if (!release.eligibleVersion(settings)) return std::nullopt;
    std::optional<GitHubReleaseAsset> found;
    for (const GitHubReleaseAsset &asset : release.assets) {
        if (!isEligible(asset, rule, release.tagName, settings)) continue;
        // A second match makes the choice ambiguous, so neither is returned.
        if (found) return std::nullopt;
        found = asset;
    }
    return found;
}
} // namespace

// Accepts only "sha256:" followed by exactly 64 lowercase hex digits, and returns the hex alone;
// uppercase digits fail.
std::optional<QString> GitHubReleaseAsset::expectedSHA256() const {
    static const QString prefix = QStringLiteral("sha256:");
    if (!digest || !digest->startsWith(prefix)) return std::nullopt;
    const QString hex = digest->mid(prefix.size());
    if (hex.size() != 64) return std::nullopt;
    for (const QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return std::nullopt;
    return hex;
}

std::optional<GitHubRelease> GitHubRelease::decode(const QByteArray &json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error, or a top-level array or scalar, gives none.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();

    GitHubRelease release;
    const auto tag = requiredString(object, QStringLiteral("tag_name"));
    const auto html = requiredURL(object, QStringLiteral("html_url"));
    const auto draft = requiredBool(object, QStringLiteral("draft"));
    const auto prerelease = requiredBool(object, QStringLiteral("prerelease"));
    // Both optional strings share `ok`, so a non-string name or body fails the whole decode.
    bool ok = true;
    release.name = optionalString(object, QStringLiteral("name"), ok);
    release.body = optionalString(object, QStringLiteral("body"), ok);
    if (!tag || !html || !draft || !prerelease || !ok) return std::nullopt;
    release.tagName = *tag;
    release.htmlURL = html->first;
    release.htmlURLText = html->second;
    release.draft = *draft;
    release.prerelease = *prerelease;

    const QJsonValue assets = object.value(QStringLiteral("assets"));
    // Absent or null assets mean no assets. A non-array, or any element that fails decodeAsset,
    // rejects the whole release.
    if (!assets.isUndefined() && !assets.isNull()) {
        if (!assets.isArray()) return std::nullopt;
        for (const QJsonValue &value : assets.toArray()) {
            auto asset = decodeAsset(value);
            if (!asset) return std::nullopt;
            release.assets.append(std::move(*asset));
        }
    }
    return release;
}

std::optional<SemanticVersion> GitHubRelease::eligibleVersion(const ReleaseSettings &settings) const {
    // The tag must parse, and the page link must be the repository's "tag/<tag>" path built from
    // the same tag.
    const auto version = SemanticVersion::parse(tagName);
    if (!version || draft || prerelease) return std::nullopt;
    const QString path = repositoryPath(settings) + QStringLiteral("tag/") + tagName;
    if (!isRepositoryLink(htmlURL, htmlURLText, path, settings)) return std::nullopt;
    return version;
}

std::optional<GitHubReleaseAsset> GitHubRelease::eligibleUpdateAsset(const ReleaseSettings &settings) const {
    // An archive nobody signed cannot be installed, so without its signature there is nothing
    // to install.
    if (!signatureAsset(settings)) return std::nullopt;
    // The archive rule uses the default size range and requires the settings' content type when
    // one is given.
    return onlyEligible(*this, AssetRule{settings.archiveName, settings.archiveContentType}, settings);
}

// The signature's size must equal signatureSize exactly, since both bounds are set to it.
std::optional<GitHubReleaseAsset> GitHubRelease::signatureAsset(const ReleaseSettings &settings) const {
    // Any content type: hosts label ".sig" files differently, and the key decides anyway.
    return onlyEligible(*this,
                        AssetRule{settings.signatureName(), std::nullopt, GitHubReleaseAsset::signatureSize,
                                  GitHubReleaseAsset::signatureSize},
                        settings);
}
