/*
 * Builds the notifications' titles and bodies. Most pick Chinese or English by the given language.
 * The two parameterless reset texts always return fixed Chinese strings.
 */
#include "BrindleApp/Notifications/NotificationTexts.h"

#include "BrindleCore/Text/LanguagePick.h"

namespace NotificationTexts {

using AppLanguages::pick;

QString codexQuotaReset(AppLanguage language) { return pick(language, u"Codex 额度已重置", u"Codex Quota Has Reset"); }

QString codexQuotaResetBody(AppLanguage language) {
    return pick(language, u"新周期额度已经生效。", u"Your new quota cycle is now active.");
}

QString claudeQuotaReset() { return QStringLiteral("Claude 额度已重置"); }

QString claudeQuotaResetBody() { return QStringLiteral("新的额度周期已开始，可继续使用 Claude。"); }

// A success gives the completed title, anything else the failed one.
QString codexTaskEnded(bool succeeded, AppLanguage language) {
    return succeeded ? pick(language, u"Codex 任务完成", u"Codex Task Completed")
                     : pick(language, u"Codex 任务失败", u"Codex Task Failed");
}

} // namespace NotificationTexts
