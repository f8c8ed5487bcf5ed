/*
 * Builds the status and detail strings for each quota outcome, plus the reset notifications'
 * titles and bodies. Every Codex failure text begins with the shared prefix that carries the
 * failure's message. Claude texts depend on which source the reading came from and whether it is
 * stale.
 */
#include "BrindleApp/Quota/QuotaRefreshTexts.h"

#include "BrindleCore/Text/LanguagePick.h"

#include <QLocale>

namespace QuotaRefreshTexts {

QString codexFailurePrefix(const CodexRateLimitFailure &failure) {
    return QStringLiteral("实时读取失败：") + failure.message() + QStringLiteral("。");
}

QuotaStatusTexts codexLocalRecordShown(const CodexRateLimitFailure &failure) {
    return {QStringLiteral("实时读取失败，显示本地记录"),
            codexFailurePrefix(failure) + QStringLiteral("当前显示本机会话里记录的额度。")};
}

QuotaStatusTexts codexLastLiveShown(const CodexRateLimitFailure &failure, const QString &observedAt) {
    return {QStringLiteral("实时读取失败，显示上次结果"),
            codexFailurePrefix(failure) + QStringLiteral("当前显示 ") + observedAt + QStringLiteral(" 读取的额度。")};
}

QuotaStatusTexts codexNothingToShow(const CodexRateLimitFailure &failure) {
    return {QStringLiteral("暂未读取到 Codex 额度"), codexFailurePrefix(failure)};
}

// An unavailable result gives only a status line, the failure's message, with an empty detail.
QuotaStatusTexts claude(const ClaudeUsageSource::Result &result) {
    if (const auto *unavailable = std::get_if<ClaudeUsageSource::Unavailable>(&result))
        return {ClaudeUsageFailures::message(unavailable->failure), QString()};

    const auto &reading = std::get<ClaudeUsageSource::Snapshot>(result);
    // A failed live attempt behind a kept or cached reading is appended to the detail, after a
    // space.
    const QString failureText =
        reading.liveFailure ? QStringLiteral(" ") + ClaudeUsageFailures::message(*reading.liveFailure) : QString();
    switch (reading.source) {
    case ClaudeUsageSource::Source::live:
        // A live reading gives an empty status and an empty detail.
        return {};
    case ClaudeUsageSource::Source::lastLive:
        return {QStringLiteral("实时更新失败，显示上次读取的数据"),
                QStringLiteral("实时更新失败，显示上次读取的数据。") + failureText};
    case ClaudeUsageSource::Source::desktopCache:
        // Desktop-cache readings leave the switch for the texts below. A stale one gets a longer
        // status and a detail that adds the 30-minute note.
        break;
    }
    const QString origin = QStringLiteral("数据来自 Claude 桌面记录");
    const QString noResetTime = QStringLiteral("，尚未获取重置时间。");
    if (reading.stale)
        return {QStringLiteral("数据来自 Claude 桌面记录（较旧）"),
                origin + QStringLiteral("，已超过 30 分钟未更新") + noResetTime + failureText};
    return {origin, origin + noResetTime + failureText};
}

QString codexQuotaReset(AppLanguage language) {
    return AppLanguages::pick(language, u"Codex 额度已重置", u"Codex Quota Has Reset");
}

QString codexQuotaResetBody(AppLanguage language) {
    return AppLanguages::pick(language, u"新周期额度已经生效。", u"Your new quota cycle is now active.");
}

QString claudeQuotaReset() { return QStringLiteral("Claude 额度已重置"); }

QString claudeQuotaResetBody() { return QStringLiteral("新的额度周期已开始，可继续使用 Claude。"); }

// Converts to local time before formatting, so the time of day follows the user's clock in the
// system locale's short format.
QString shortTime(Date date) {
    return QLocale::system().toString(date.toQDateTime().toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace QuotaRefreshTexts
