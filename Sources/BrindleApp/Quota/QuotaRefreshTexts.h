#pragma once

#include "BrindleApp/Claude/ClaudeUsageSource.h"
#include "BrindleApp/Codex/CodexRateLimitFailure.h"
#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// A provider's status line and its longer explanation, as the panels show them.
struct QuotaStatusTexts {
    QString status;
    QString detail;

    bool operator==(const QuotaStatusTexts &) const = default;
};

// The quota feature's texts. The refresher's status texts exist in Chinese only and are shown
// whatever the interface language.
namespace QuotaRefreshTexts {
// "实时读取失败：" + the failure's text + "。"
QString codexFailurePrefix(const CodexRateLimitFailure &failure);
QuotaStatusTexts codexLocalRecordShown(const CodexRateLimitFailure &failure);
// `observedAt` is the time text of the last live reading.
QuotaStatusTexts codexLastLiveShown(const CodexRateLimitFailure &failure, const QString &observedAt);
QuotaStatusTexts codexNothingToShow(const CodexRateLimitFailure &failure);
// Every Claude result, live ones included (empty texts).
QuotaStatusTexts claude(const ClaudeUsageSource::Result &result);

// The notifications posted when a quota resets. Claude's reset is told in Chinese only.
QString codexQuotaReset(AppLanguage language);
QString codexQuotaResetBody(AppLanguage language);
QString claudeQuotaReset();
QString claudeQuotaResetBody();

// The time of day in the user's own short format, no date.
QString shortTime(Date date);
} // namespace QuotaRefreshTexts
