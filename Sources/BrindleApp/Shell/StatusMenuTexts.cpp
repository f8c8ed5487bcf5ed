/*
 * Gives the tray item's help text in the chosen language, and the menu titles, which are Chinese
 * in every language.
 */
#include "BrindleApp/Shell/StatusMenuTexts.h"

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Text/LanguagePick.h"

namespace StatusMenuTexts {

QString statusItemHelp(AppLanguage language) {
    return AppLanguages::pick(language, u"查看额度与 Codex 任务", u"View quotas and Codex tasks");
}

QString settings() { return QStringLiteral("设置…"); }

QString quit() { return QStringLiteral("退出") + AppIdentity::brandName(); }

} // namespace StatusMenuTexts
