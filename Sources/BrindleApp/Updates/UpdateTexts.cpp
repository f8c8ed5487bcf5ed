#include "BrindleApp/Updates/UpdateTexts.h"

#include "BrindleCore/Text/AppText.h"
#include "BrindleCore/Text/LanguagePick.h"

namespace UpdateTexts {

using AppLanguages::pick;

QString updateLine(bool hasSigningKey, AppLanguage language) {
    if (!hasSigningKey)
        return pick(language, u"此版本构建时未设置更新签名公钥，不会检查或安装更新。",
                    u"This build has no update signing key, so it neither checks for nor installs updates.");
    return pick(language, u"查看当前版本与可用更新。", u"See the current version and available updates.");
}

QString gotIt(AppLanguage language) { return pick(language, u"知道了", u"Got It"); }

QString downloading(AppLanguage language) {
    return pick(language, u"正在下载并校验更新…", u"Downloading and verifying update…");
}

QString checking(AppLanguage language) {
    return pick(language, u"正在检查更新，请稍候。", u"Checking for updates. Please wait.");
}

QString couldNotCheck(AppLanguage language) { return pick(language, u"无法检查更新", u"Could Not Check for Updates"); }

QString invalidVersion(AppLanguage language) {
    return pick(language, u"当前版本信息无效，请重新安装 Brindle。",
                u"The current version information is invalid. Reinstall Brindle.");
}

QString upToDate(AppLanguage language) { return pick(language, u"当前已是最新版本", u"Brindle Is Up to Date"); }

QString checkFailed(AppLanguage language) {
    return pick(language, u"检查更新失败，请稍后重试。", u"The update check failed. Try again later.");
}

QString available(const QString &version, AppLanguage language) { return AppText{language}.foundNewVersion(version); }

QString updateNow(AppLanguage language) { return pick(language, u"立即更新", u"Update Now"); }
QString viewUpdate(AppLanguage language) { return pick(language, u"前往更新", u"View Update"); }
QString later(AppLanguage language) { return pick(language, u"稍后", u"Later"); }

QString automaticUpdateFailed(AppLanguage language) {
    return pick(language, u"自动更新失败", u"Automatic Update Failed");
}

QString automaticUpdateFailedDetail(AppLanguage language) {
    return pick(language, u"旧版本没有被更改。你可以稍后重试，或前往 GitHub 手动下载安装。",
                u"The installed version was not changed. Try again later or download the update manually from "
                u"GitHub.");
}

QString openDownloadPage(AppLanguage language) { return pick(language, u"打开下载页", u"Open Download Page"); }

QString pageNotOpened(AppLanguage language) {
    return pick(language, u"无法打开更新页面，请稍后重试。", u"Could not open the update page. Try again later.");
}

} // namespace UpdateTexts
