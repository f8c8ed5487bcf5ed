/*
 * Tests decoding a GitHub release from JSON, the checks that make its version and its update
 * archive eligible for the configured repository, and the requests that fetch the latest release
 * and download an asset. The helpers build a valid release for a tag, holding one archive with its
 * signature beside it. Each case then changes one member, often through withArchive, and expects
 * decoding, eligibility or the choice of asset to flip. Decoding comes first, then eligibleVersion
 * and eligibleUpdateAsset on the result, both given the same settings.
 */
#include "BrindleCore/Updates/GitHubRelease.h"
#include "BrindleCore/Updates/ReleaseRequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// The repository acme/larkfold with its API and web bases, plus the one archive name and content
// type that count as an update.
const ReleaseSettings settings{QStringLiteral("acme"),
                               QStringLiteral("larkfold"),
                               QUrl(QStringLiteral("https://api.github.com")),
                               QUrl(QStringLiteral("https://github.com")),
                               QStringLiteral("Brindle-x86_64.tar.gz"),
                               QStringLiteral("application/gzip")};
// A well-formed digest: the sha256 prefix followed by 64 lowercase hex digits.
const QString digest = QStringLiteral("sha256:") + QString(64, u'a');

// Builds an asset whose download link sits under the given tag. A name ending in .sig gets the
// signature's content type and a size of 64; any other name gets the archive's type and a size of
// 1000.
QJsonObject asset(const QString &name, const QString &tag = QStringLiteral("v2.0.0")) {
    return QJsonObject{
        {"name", name},
        {"browser_download_url",
         QStringLiteral("https://github.com/acme/larkfold/releases/download/") + tag + u'/' + name},
        {"content_type", name.endsWith(QStringLiteral(".sig")) ? "application/octet-stream" : "application/gzip"},
        {"size", name.endsWith(QStringLiteral(".sig")) ? 64 : 1000},
        {"digest", digest}};
}

// A valid, published release whose page link matches its tag and whose assets are the archive and
// its signature, in that order.
QJsonObject release(const QString &tag = QStringLiteral("v2.0.0")) {
    return QJsonObject{{"tag_name", tag},
                       {"name", "Two"},
                       {"body", "notes"},
                       {"html_url", QStringLiteral("https://github.com/acme/larkfold/releases/tag/") + tag},
                       {"draft", false},
                       {"prerelease", false},
                       {"assets", QJsonArray{asset(QStringLiteral("Brindle-x86_64.tar.gz"), tag),
                                             asset(QStringLiteral("Brindle-x86_64.tar.gz.sig"), tag)}}};
}

// Records a decoding failure but still returns an empty release, so the calling test can go on.
GitHubRelease decoded(const QJsonObject &object) {
    auto result = GitHubRelease::decode(QJsonDocument(object).toJson());
    EXPECT_TRUE(result.has_value());
    return result.value_or(GitHubRelease{});
}

// toArray and toObject hand back copies, so the archive is edited and then written back through
// the array into the object. Only the first asset, the archive, is touched.
QJsonObject withArchive(QJsonObject object, const char *key, const QJsonValue &value) {
    QJsonArray assets = object["assets"].toArray();
    QJsonObject archive = assets[0].toObject();
    archive[key] = value;
    assets[0] = archive;
    object["assets"] = assets;
    return object;
}
} // namespace

TEST(GitHubReleaseTests, DecodesRequiredAndOptionalMembers) {
    const GitHubRelease plain = decoded(release());
    EXPECT_EQ(plain.tagName, "v2.0.0");
    EXPECT_EQ(plain.body, "notes");
    EXPECT_EQ(plain.assets.size(), 2);

    // Without an assets member the list is empty, and a null name or a missing body both decode as
    // absent.
    QJsonObject bare = release();
    bare.remove("assets");
    bare["name"] = QJsonValue::Null;
    bare.remove("body");
    const GitHubRelease minimal = decoded(bare);
    EXPECT_TRUE(minimal.assets.isEmpty());
    EXPECT_FALSE(minimal.name);
    EXPECT_FALSE(minimal.body);

    struct Case {
        const char *what;
        QJsonObject object;
    };
    QJsonObject noTag = release();
    noTag.remove("tag_name");
    QJsonObject stringDraft = release();
    stringDraft["draft"] = "false";
    QJsonObject badLink = release();
    badLink["html_url"] = "";
    QJsonObject numberBody = release();
    numberBody["body"] = 3;
    // Members are typed strictly. A missing tag, a draft flag sent as text, an empty page link, a
    // numeric body, a fractional or boolean size, and an asset with a null content type each make
    // the whole decode fail.
    const std::vector<Case> failing = {
        {"no tag", noTag},
        {"draft as text", stringDraft},
        {"empty link", badLink},
        {"body of another type", numberBody},
        {"fractional size", withArchive(release(), "size", 1.5)},
        {"boolean size", withArchive(release(), "size", true)},
        {"asset without a content type", withArchive(release(), "content_type", QJsonValue::Null)},
    };
    for (const Case &c : failing) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(GitHubRelease::decode(QJsonDocument(c.object).toJson()));
    }
    // A top-level array and malformed JSON are rejected too.
    EXPECT_FALSE(GitHubRelease::decode("[]"));
    EXPECT_FALSE(GitHubRelease::decode("{"));
}

TEST(GitHubReleaseTests, VersionIsEligibleOnlyForTheRepositoryPageOfItsTag) {
    struct Case {
        const char *what;
        QString tag;
        QString link;
        bool draft;
        bool prerelease;
        bool eligible;
    };
    const QString page = QStringLiteral("https://github.com/acme/larkfold/releases/tag/");
    // A version is eligible only for a plain three-part tag, with or without v, on a release that
    // is neither a draft nor a pre-release. Its page link must equal the web base plus owner,
    // repository and the tag as written. Scheme and host compare case-insensitively but the owner
    // does not. Any port (even 443), user, query, fragment, percent escape or dot segment fails
    // the link instead of being normalized.
    const std::vector<Case> cases = {
        {"tag with v", "v2.0.0", page + "v2.0.0", false, false, true},
        {"tag without v", "2.0.0", page + "2.0.0", false, false, true},
        {"link drops the v", "v2.0.0", page + "2.0.0", false, false, false},
        {"tag is no version", "v2.0", page + "v2.0", false, false, false},
        {"draft", "v2.0.0", page + "v2.0.0", true, false, false},
        {"pre-release", "v2.0.0", page + "v2.0.0", false, true, false},
        {"upper-case scheme and host", "v2.0.0", "HTTPS://GitHub.COM/acme/larkfold/releases/tag/v2.0.0", false, false,
         true},
        {"plain http", "v2.0.0", "http://github.com/acme/larkfold/releases/tag/v2.0.0", false, false, false},
        {"other host", "v2.0.0", "https://github.com.evil/acme/larkfold/releases/tag/v2.0.0", false, false, false},
        {"explicit default port", "v2.0.0", "https://github.com:443/acme/larkfold/releases/tag/v2.0.0", false, false,
         false},
        {"user", "v2.0.0", "https://me@github.com/acme/larkfold/releases/tag/v2.0.0", false, false, false},
        {"query", "v2.0.0", page + "v2.0.0?x=1", false, false, false},
        {"fragment", "v2.0.0", page + "v2.0.0#top", false, false, false},
        {"other owner", "v2.0.0", "https://github.com/Acme/larkfold/releases/tag/v2.0.0", false, false, false},
        {"escaped path", "v2.0.0", page + "v2.0.%30", false, false, false},
        {"dot segments", "v2.0.0", "https://github.com/x/../acme/larkfold/releases/tag/v2.0.0", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject object = release(c.tag);
        object["html_url"] = c.link;
        object["draft"] = c.draft;
        object["prerelease"] = c.prerelease;
        const auto parsed = GitHubRelease::decode(QJsonDocument(object).toJson());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->eligibleVersion(settings).has_value(), c.eligible);
    }
}

TEST(GitHubReleaseTests, AssetRulesPickExactlyOneSignedArchive) {
    const QString download = QStringLiteral("https://github.com/acme/larkfold/releases/download/v2.0.0/");
    struct Case {
        const char *what;
        QJsonObject object;
        bool hasAsset;
    };
    // Three broken releases: the archive listed twice, the archive without its signature, and a
    // signature of 65 bytes instead of 64.
    QJsonObject twice = release();
    QJsonArray assets = twice["assets"].toArray();
    assets.append(asset(QStringLiteral("Brindle-x86_64.tar.gz")));
    twice["assets"] = assets;
    QJsonObject unsigned_ = release();
    unsigned_["assets"] = QJsonArray{asset(QStringLiteral("Brindle-x86_64.tar.gz"))};
    QJsonObject badSignature = release();
    QJsonArray signedAssets = badSignature["assets"].toArray();
    QJsonObject signature = signedAssets[1].toObject();
    signature["size"] = 65;
    signedAssets[1] = signature;
    badSignature["assets"] = signedAssets;
    // The archive must hold between 1 and 104857600 bytes (100 MiB) and carry exactly the
    // configured name and content type. Its digest must be a lowercase sha256 of 64 hex digits,
    // and its link must sit under this tag's download folder with no query and no climb to another
    // tag. It must also be the only such archive and have a 64-byte signature beside it.
    const std::vector<Case> cases = {
        {"good", release(), true},
        {"largest size", withArchive(release(), "size", 104857600), true},
        {"one byte too large", withArchive(release(), "size", 104857601), false},
        {"empty", withArchive(release(), "size", 0), false},
        {"other content type", withArchive(release(), "content_type", "application/zip"), false},
        {"other name", withArchive(release(), "name", "brindle-x86_64.tar.gz"), false},
        {"upper-case digest", withArchive(release(), "digest", QStringLiteral("sha256:") + QString(64, u'A')), false},
        {"short digest", withArchive(release(), "digest", QStringLiteral("sha256:") + QString(63, u'a')), false},
        {"other algorithm", withArchive(release(), "digest", QStringLiteral("sha512:") + QString(64, u'a')), false},
        {"no digest", withArchive(release(), "digest", QJsonValue::Null), false},
        {"download elsewhere",
         withArchive(release(), "browser_download_url",
                     "https://example.com/acme/larkfold/releases/download/v2.0.0/"
                     "Brindle-x86_64.tar.gz"),
         false},
        {"download of another tag",
         withArchive(release(), "browser_download_url", download + "../v1.0.0/Brindle-x86_64.tar.gz"), false},
        {"download with a query", withArchive(release(), "browser_download_url", download + "Brindle-x86_64.tar.gz?a"),
         false},
        {"two eligible archives", twice, false},
        {"no signature beside it", unsigned_, false},
        {"signature of the wrong size", badSignature, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GitHubRelease parsed = decoded(c.object);
        EXPECT_TRUE(parsed.eligibleVersion(settings)); // asset trouble never hides the version
        EXPECT_EQ(parsed.eligibleUpdateAsset(settings).has_value(), c.hasAsset);
    }
    QJsonObject draft = release();
    draft["draft"] = true;
    // A draft offers no asset even though its archive passes every rule above.
    EXPECT_FALSE(decoded(draft).eligibleUpdateAsset(settings));
}

TEST(GitHubReleaseTests, RequestsCarryTheRunningVersion) {
    const SemanticVersion version{3, 4, 5};
    // The latest-release request goes to the API base under repos/owner/repository and carries the
    // running version in its User-Agent.
    const auto latest = ReleaseRequests::latest(settings, version);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->url.toString(), "https://api.github.com/repos/acme/larkfold/releases/latest");
    EXPECT_EQ(latest->timeoutSeconds, 10);
    EXPECT_EQ(latest->deadlineSeconds, 60) << "a host that trickles cannot hold the check for ever";
    EXPECT_EQ(latest->header("User-Agent"), "Brindle/3.4.5");
    EXPECT_EQ(latest->header("Accept"), "application/vnd.github+json");

    const GitHubRelease parsed = decoded(release());
    // The download reuses the asset's own link, with a 60-second timeout and a binary Accept
    // header.
    const auto download = ReleaseRequests::download(parsed.assets[0], version);
    ASSERT_TRUE(download);
    EXPECT_EQ(download->url, parsed.assets[0].browserDownloadURL);
    EXPECT_EQ(download->timeoutSeconds, 60);
    EXPECT_EQ(download->header("Accept"), "application/octet-stream");

    // An upper-case digest makes the download request fail to build, while expectedSHA256 strips
    // the sha256 prefix from a valid digest.
    GitHubReleaseAsset upper = parsed.assets[0];
    upper.digest = QStringLiteral("sha256:") + QString(64, u'F');
    EXPECT_FALSE(ReleaseRequests::download(upper, version));
    EXPECT_EQ(parsed.assets[0].expectedSHA256(), QString(64, u'a'));
}
