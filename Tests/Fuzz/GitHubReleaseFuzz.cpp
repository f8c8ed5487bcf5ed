// The latest-release reply of the GitHub REST API as the update check decodes it, then the rules
// that pick the version, the archive and its signature; after a separator, a settings file whose
// stored check times and last offered version decide whether an automatic check runs. Whatever
// the rules pick must be exactly what they promise: the repository's own links, the sizes, the
// digest form; a stored time in the future counts as no time at all.
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/Updates/GitHubRelease.h"
#include "BrindleCore/Updates/UpdatePolicy.h"
#include "FuzzSupport.h"

#include <QUrl>

namespace {
// Built once as a function-local static, so every input is judged against the same
// ReleaseSettings. The owner, repository, hosts, archive name and content type set here are also
// written out literally in the checks below, so a change here must be matched there.
const ReleaseSettings &settings() {
    static const ReleaseSettings s{QStringLiteral("tessmark"),
                                   QStringLiteral("larkfold"),
                                   QUrl(QStringLiteral("https://api.github.com")),
                                   QUrl(QStringLiteral("https://github.com")),
                                   QStringLiteral("Brindle-x86_64.tar.gz"),
                                   QStringLiteral("application/gzip")};
    return s;
}

// Holds a picked asset to the repository's download route and a 64-character digest. For example,
// tag v1.2.3 and asset Brindle-x86_64.tar.gz must give the path
// /tessmark/larkfold/releases/download/v1.2.3/Brindle-x86_64.tar.gz.
void requireRepositoryDownload(const GitHubRelease &release, const GitHubReleaseAsset &asset) {
    const QUrl &url = asset.browserDownloadURL;
    // A port of -1 means no explicit port, so a link such as github.com:8443 is refused even
    // though the host matches.
    Fuzz::require(url.scheme() == u"https" && url.host() == u"github.com" && url.port() == -1,
                  "an asset picked from another host");
    Fuzz::require(url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment(),
                  "an asset link with credentials, a query or a fragment");
    const QString path = QStringLiteral("/tessmark/larkfold/releases/download/") + release.tagName + u'/' + asset.name;
    // The path is compared fully decoded, so an encoded link and a plain one that decode alike are
    // held to the same route.
    Fuzz::require(url.path(QUrl::FullyDecoded) == path, "an asset link to another path");
    const auto digest = asset.expectedSHA256();
    // 64 is the hex length of a SHA-256 digest.
    Fuzz::require(digest && digest->size() == 64, "an asset picked without its digest");
}

void checkRelease(const QByteArray &json) {
    const auto release = GitHubRelease::decode(json);
    if (!release) return;
    // A second decode of the same bytes must compare equal, so decoding may keep no state between
    // calls.
    const auto again = GitHubRelease::decode(json);
    Fuzz::require(again && *again == *release, "a reply that decodes differently twice");

    // A version is offered only for a published release whose tag parses as a semantic version and
    // whose page lies under this repository's tag route.
    const auto version = release->eligibleVersion(settings());
    if (version) {
        Fuzz::require(!release->draft && !release->prerelease, "a draft or pre-release offered");
        Fuzz::require(SemanticVersion::parse(release->tagName) == version, "a version that is not the tag's");
        Fuzz::require(release->htmlURL.host() == u"github.com" &&
                          release->htmlURL.path(QUrl::FullyDecoded) ==
                              QStringLiteral("/tessmark/larkfold/releases/tag/") + release->tagName,
                      "a release page of another repository or tag");
    }
    const auto signature = release->signatureAsset(settings());
    const auto archive = release->eligibleUpdateAsset(settings());
    if (signature) {
        // A signature is picked only for a release whose version is offered.
        Fuzz::require(version.has_value(), "a signature of a release that is not offered");
        Fuzz::require(signature->name == u"Brindle-x86_64.tar.gz.sig" &&
                          signature->size == GitHubReleaseAsset::signatureSize,
                      "a signature of another name or size");
        requireRepositoryDownload(*release, *signature);
    }
    if (archive) {
        // The archive also requires the signature, so by the check above an archive implies an
        // offered version too.
        Fuzz::require(signature.has_value(), "an archive offered without its signature");
        Fuzz::require(archive->name == u"Brindle-x86_64.tar.gz" && archive->contentType == u"application/gzip",
                      "an archive of another name or type");
        Fuzz::require(archive->size >= 1 && archive->size <= GitHubReleaseAsset::largestSize,
                      "an archive of a size out of bounds");
        requireRepositoryDownload(*release, *archive);
    }
    // Whatever the body holds, even nothing, the notes must come out non-empty in both languages.
    for (const AppLanguage language : {AppLanguage::simplifiedChinese, AppLanguage::english}) {
        Fuzz::require(!UpdatePolicy::releaseNotes(release->body, language).isEmpty(), "empty release notes");
    }
}

void checkStoredTimes(const QByteArray &file) {
    const auto values = JsonFileSettingsStore::decode(file, nullptr);
    if (!values) return;
    InMemorySettingsStore store;
    // The decoded values are copied into a store so that the typed date and string readers see
    // them as the program would.
    for (auto it = values->cbegin(); it != values->cend(); ++it)
        store.setValue(it.key(), it.value());
    const auto success = store.date(QStringLiteral("lastUpdateCheckSuccess"));
    const auto failure = store.date(QStringLiteral("lastUpdateCheckFailure"));
    // There are three clocks: the fuzz moment, 400 days before it, and the epoch. Earlier clocks
    // turn more stored times into future ones. For example, a success stored a day before
    // Fuzz::now counts at that moment but is in the future at the two earlier clocks, where it
    // must weigh as nothing.
    for (const Date now : {Fuzz::now, Fuzz::now.addingSeconds(-86'400 * 400.0), Date::fromSecondsSince1970(0)}) {
        const bool check = UpdatePolicy::shouldAutomaticallyCheck(success, failure, now);
        const auto present = [now](const std::optional<Date> &date) {
            // A date equal to now still counts; only one strictly later is dropped.
            return date && !(*date > now) ? date : std::nullopt;
        };
        Fuzz::require(check == UpdatePolicy::shouldAutomaticallyCheck(present(success), present(failure), now),
                      "a stored time in the future that still counts");
        if (!present(success) && !present(failure)) Fuzz::require(check, "no check though none is on record");
    }
    const auto prompted = store.string(QStringLiteral("lastPromptedVersion"));
    const SemanticVersion version{1, 2, 3};
    // Only a stored string that parses to exactly 1.2.3 holds the prompt back. A missing,
    // unparseable or different version such as 1.2.4 prompts.
    const bool prompt = UpdatePolicy::shouldPrompt(version, prompted);
    Fuzz::require(prompt == !(prompted && SemanticVersion::parse(*prompted) == version),
                  "a version offered again, or one never offered held back");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QList<QByteArray> parts = Fuzz::parts(data, size, 2);
    // The first part is always present; the settings file is checked only when the input holds a
    // separator.
    checkRelease(parts.first());
    if (parts.size() > 1) checkStoredTimes(parts.at(1));
    return 0;
}
