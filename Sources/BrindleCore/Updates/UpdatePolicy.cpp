/*
 * Decides when the app checks for updates on its own, whether a found version is announced again,
 * and what text the update alert shows for it.
 */
#include "BrindleCore/Updates/UpdatePolicy.h"

#include "BrindleCore/Text/Graphemes.h"

#include <cmath>

namespace UpdatePolicy {

bool shouldAutomaticallyCheck(std::optional<Date> lastSuccess, std::optional<Date> lastFailure, Date now) {
    // A non-finite clock reading never starts a check, whatever the stored times are.
    if (!std::isfinite(now.secondsSince1970)) return false;
    // A success stored in the future is skipped; one made 3600 s ago still blocks, being under the
    // 86400 s interval.
    if (lastSuccess && *lastSuccess <= now) {
        const double since = now.secondsSince(*lastSuccess);
        if (!std::isfinite(since) || since < successInterval) return false;
    }
    if (!lastFailure || *lastFailure > now) return true;
    const double since = now.secondsSince(*lastFailure);
    return std::isfinite(since) && since >= failureInterval;
}

bool shouldPrompt(const SemanticVersion &version, const std::optional<QString> &lastPromptedVersion) {
    if (!lastPromptedVersion) return true;
    const auto prompted = SemanticVersion::parse(*lastPromptedVersion);
    return !prompted || *prompted != version;
}

QString releaseNotes(const std::optional<QString> &body, AppLanguage language) {
    if (language == AppLanguage::english) return QStringLiteral("View the release notes on GitHub.");
    const QString trimmed = body.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("前往 GitHub 查看更新说明。");
    const QString leading = Graphemes::leading(trimmed, releaseNotesLength);
    // The ellipsis is added only when the text was really cut; a body within the limit comes back
    // whole, only trimmed.
    return leading.size() < trimmed.size() ? leading + QStringLiteral("…") : leading;
}

} // namespace UpdatePolicy
