#include "BrindleApp/LaunchAtLogin/LaunchAtLoginTexts.h"

#include "BrindleCore/Text/LanguagePick.h"

namespace LaunchAtLoginTexts {

using AppLanguages::pick;

QString failureTitle(bool enabling, AppLanguage language) {
    return enabling ? pick(language, u"无法开启开机自动启动", u"Could Not Enable Launch at Login")
                    : pick(language, u"无法关闭开机自动启动", u"Could Not Disable Launch at Login");
}

QString failureDetail(AppLanguage language) {
    return pick(language, u"请检查 ~/.config/autostart 中的自启动项后重试。",
                u"Check the entry in ~/.config/autostart, then try again.");
}

} // namespace LaunchAtLoginTexts
