/*
 * Builds every text the update check and the automatic update show or log, each from the interface
 * language and holding no state. Fixed sentences go through pick, which returns the variant for
 * the language. Sentences that must carry a number or another program's words test for English
 * directly and format with arg. failureReason and checkFailureReason give one sentence per failure
 * kind. automaticUpdateFailedDetail builds the failure alert's body around failureReason, so a
 * change to a reason's wording shows up in both places.
 */
#include "BrindleApp/Updates/UpdateTexts.h"

#include "BrindleCore/Text/AppText.h"
#include "BrindleCore/Text/LanguagePick.h"

namespace UpdateTexts {

using AppLanguages::pick;

// Without a signing key, the line says the build neither checks nor installs updates. Otherwise it
// is the neutral description of what the about page shows.
QString updateLine(bool hasSigningKey, AppLanguage language) {
    if (!hasSigningKey)
        return pick(language, u"此版本构建时未设置更新签名公钥，不会检查或安装更新。",
                    u"This build has no update signing key, so it neither checks for nor installs updates.");
    return pick(language, u"查看当前版本与可用更新。", u"See the current version and available updates.");
}

QString gotIt(AppLanguage language) { return pick(language, u"知道了", u"Got It"); }

// A progress line, in the same two-variant form as every fixed text here.
QString downloading(AppLanguage language) {
    return pick(language, u"正在下载并校验更新…", u"Downloading and verifying update…");
}

QString checking(AppLanguage language) {
    return pick(language, u"正在检查更新，请稍候。", u"Checking for updates. Please wait.");
}

// A title. The sentence shown under it comes from checkFailed or from checkFailureReason.
QString couldNotCheck(AppLanguage language) { return pick(language, u"无法检查更新", u"Could Not Check for Updates"); }

// Tells the user to reinstall, because the running version's own information could not be used.
QString invalidVersion(AppLanguage language) {
    return pick(language, u"当前版本信息无效，请重新安装 Brindle。",
                u"The current version information is invalid. Reinstall Brindle.");
}

QString upToDate(AppLanguage language) { return pick(language, u"当前已是最新版本", u"Brindle Is Up to Date"); }

QString checkFailed(AppLanguage language) {
    return pick(language, u"检查更新失败，请稍后重试。", u"The update check failed. Try again later.");
}

// One sentence per FetchFailure kind. The kinds that carry a value (HTTP status, byte limit,
// seconds, network message) are formatted with arg rather than passed to pick, so they compare the
// language with English. Every other language gets the Chinese sentence there. Example: kind
// httpStatus with httpStatus 503, in English, gives "GitHub answered with HTTP status 503."
QString checkFailureReason(const FetchFailure &failure, AppLanguage language) {
    const bool english = language == AppLanguage::english;
    switch (failure.kind) {
    case FetchFailure::Kind::invalidRequest:
        return pick(language, u"更新地址无效。", u"The release address is not valid.");
    case FetchFailure::Kind::httpStatus:
        return english ? QStringLiteral("GitHub answered with HTTP status %1.").arg(failure.httpStatus)
                       : QStringLiteral("GitHub 返回了 HTTP 状态 %1。").arg(failure.httpStatus);
    // The limit in the sentence is the one carried by the failure, so it matches whatever limit
    // the fetch applied.
    case FetchFailure::Kind::tooLarge:
        return english ? QStringLiteral("GitHub's answer was longer than %1 bytes.").arg(failure.limit)
                       : QStringLiteral("GitHub 的回复超过了 %1 字节。").arg(failure.limit);
    case FetchFailure::Kind::timedOut:
        return english ? QStringLiteral("GitHub did not answer within %1 seconds.").arg(failure.seconds)
                       : QStringLiteral("GitHub 在 %1 秒内没有回复。").arg(failure.seconds);
    case FetchFailure::Kind::network:
        // The network stack's own words are the detail; they exist only in English.
        return english ? QStringLiteral("GitHub could not be reached: %1").arg(failure.networkError)
                       : QStringLiteral("无法连接到 GitHub：%1").arg(failure.networkError);
    case FetchFailure::Kind::malformed:
        return pick(language, u"GitHub 的回复不是有效的版本信息。", u"GitHub's answer is not a valid release.");
    case FetchFailure::Kind::notSaved:
        return pick(language, u"无法保存 GitHub 的回复。", u"GitHub's answer could not be saved.");
    // The cancelled kind is written as a stop caused by quitting, not as a network fault.
    case FetchFailure::Kind::cancelled:
        return pick(language, u"检查在应用退出时被中止。", u"The check was stopped because the application quit.");
    }
    // Reached only when kind holds a value outside the listed enumerators; the reason is then
    // empty.
    return {};
}

// The new-version title comes from AppText's foundNewVersion, given the version text as is.
QString available(const QString &version, AppLanguage language) { return AppText{language}.foundNewVersion(version); }

// Button labels of the available-update alert. updateNow and viewUpdate name the two different
// actions.
QString updateNow(AppLanguage language) { return pick(language, u"立即更新", u"Update Now"); }
QString viewUpdate(AppLanguage language) { return pick(language, u"前往更新", u"View Update"); }
QString later(AppLanguage language) { return pick(language, u"稍后", u"Later"); }

QString automaticUpdateFailed(AppLanguage language) {
    return pick(language, u"自动更新失败", u"Automatic Update Failed");
}

// The body is: the line saying nothing changed, with what to do next; a blank line; the reason;
// and, for rootFailed only, a newline and the detail when the detail is not empty. Example:
// rootFailed with detail "status 7", in English, gives "The installed version was not changed. Try
// again later or download the update manually from GitHub.\n\nThe administrator step ended without
// installing the update.\nstatus 7". Any other failure ignores the detail.
QString automaticUpdateFailedDetail(UpdateFailure failure, AppLanguage language, const QString &detail) {
    // The one failure after which the installed version did change.
    if (failure == UpdateFailure::installedNotStarted) return failureReason(failure, language);
    // Root's own words are all there is to tell of a status the application does not know.
    const QString said =
        failure == UpdateFailure::rootFailed && !detail.isEmpty() ? QStringLiteral("\n") + detail : QString();
    return pick(language, u"旧版本没有被更改。你可以稍后重试，或前往 GitHub 手动下载安装。",
                u"The installed version was not changed. Try again later or download the update manually from "
                u"GitHub.") +
           QStringLiteral("\n\n") + failureReason(failure, language) + said;
}

// One fixed sentence per UpdateFailure, each through pick. The kinds named root… describe the step
// that runs with administrator rights, as distinct from the user's own authorization.
QString failureReason(UpdateFailure failure, AppLanguage language) {
    switch (failure) {
    case UpdateFailure::installRunning:
        return pick(language, u"另一个更新正在进行。", u"Another update is already under way.");
    case UpdateFailure::versionUnreadable:
        return pick(language, u"无法读取当前版本信息。", u"The current version information could not be read.");
    case UpdateFailure::notInstallable:
        return pick(language, u"这个版本没有适用于本机的更新包及其签名。",
                    u"This release has no update package and signature for this computer.");
    case UpdateFailure::noSigningKey:
        return pick(language, u"此版本构建时未设置更新签名公钥，无法校验更新包。",
                    u"This build has no update signing key, so it cannot verify a package.");
    // Covers two cases in one sentence: not running from the install location, or the updater
    // being absent.
    case UpdateFailure::notInstalledCopy:
        return pick(language, u"Varnel 不是从安装位置运行的，或缺少其更新程序。",
                    u"Varnel is not running from an installed copy with its update installer.");
    case UpdateFailure::noRootInstaller:
        return pick(language, u"安装位置只有管理员可以写入，而其更新程序不能以管理员身份安全运行。",
                    u"Only an administrator can write the install folder, and its update installer cannot safely "
                    u"run as one.");
    case UpdateFailure::workingFolder:
        return pick(language, u"无法在临时文件夹中保存更新。",
                    u"The update could not be saved in the temporary folder.");
    case UpdateFailure::downloadFailed:
        return pick(language, u"更新包或其签名没有完整下载。",
                    u"The update package or its signature did not download.");
    case UpdateFailure::sizeMismatch:
        return pick(language, u"下载的更新包大小与发布说明不符。",
                    u"The downloaded package's size differs from the release's.");
    case UpdateFailure::digestMismatch:
        return pick(language, u"下载的更新包校验值与发布说明不符。",
                    u"The downloaded package's checksum differs from the release's.");
    case UpdateFailure::invalidSignature:
        return pick(language, u"下载的更新包签名无效。", u"The downloaded package's signature is not valid.");
    case UpdateFailure::extractionFailed:
        return pick(language, u"无法解压下载的更新包。", u"The downloaded package could not be unpacked.");
    case UpdateFailure::unsafeArchive:
        return pick(language, u"更新包中含有不允许的条目。", u"The package holds entries that are not allowed.");
    case UpdateFailure::invalidPackage:
        return pick(language, u"更新包不是这个版本的 Varnel。", u"The package is not this version of Varnel.");
    case UpdateFailure::invalidArchitecture:
        return pick(language, u"更新包适用于其他类型的电脑。", u"The package is built for another kind of computer.");
    // The user declined authorization, which differs from rootRefused, where the privileged step
    // itself refused the request.
    case UpdateFailure::authorizationDeclined:
        return pick(language, u"没有获得管理员授权。", u"Administrator authorization was not given.");
    case UpdateFailure::rootRefused:
        return pick(language, u"管理员权限下的更新程序拒绝了这个请求。",
                    u"The administrator step refused the request.");
    case UpdateFailure::rootStagingFolder:
        return pick(language, u"管理员权限下无法创建暂存文件夹。",
                    u"The administrator step could not make its staging folder.");
    case UpdateFailure::rootNotCopied:
        return pick(language, u"管理员权限下无法复制下载的更新包或其签名。",
                    u"The administrator step could not copy the downloaded package or its signature.");
    case UpdateFailure::rootNotReadable:
        return pick(language, u"管理员权限下无法读取复制的更新包。",
                    u"The administrator step could not read its copy of the package.");
    case UpdateFailure::rootNotHandedOver:
        return pick(language, u"管理员权限下无法在后台完成替换。",
                    u"The administrator step could not leave the swap to a background process.");
    case UpdateFailure::rootFailed:
        return pick(language, u"管理员权限下的更新程序没有完成更新。",
                    u"The administrator step ended without installing the update.");
    // Used when the privileged step gave no answer at all, as opposed to the root… kinds where it
    // reported a specific stage.
    case UpdateFailure::rootUnavailable:
        return pick(language, u"管理员权限下的更新程序没有运行或没有给出结果。",
                    u"The update installer did not run as administrator, or ended without an answer.");
    case UpdateFailure::olderThanInstalled:
        return pick(language, u"这个版本比已安装的版本旧。", u"This release is older than the installed version.");
    case UpdateFailure::waiterNotStarted:
        return pick(language, u"无法启动更新程序。", u"The update installer could not be started.");
    // The 30 seconds is written into the text, not passed in.
    case UpdateFailure::applicationStillRunning:
        return pick(language, u"Varnel 没有在 30 秒内退出。", u"Varnel did not quit within 30 seconds.");
    case UpdateFailure::nothingToInstall:
        return pick(language, u"更新包或已安装的程序不见了。", u"The package or the installed program was missing.");
    // With rolledBack, the old files are back in place. installedNotStarted is the single case
    // where the new version stays, which is why automaticUpdateFailedDetail returns its reason
    // alone.
    case UpdateFailure::rolledBack:
        return pick(language, u"新文件无法放到位或无法启动，已恢复旧版本。",
                    u"The new files could not be put in place or started, so the old ones were put back.");
    case UpdateFailure::installedNotStarted:
        return pick(language, u"新版本已安装，但无法自动启动。请手动打开 Varnel。",
                    u"The new version is installed, but it could not be started. Open Varnel yourself.");
    }
    // Reached only for a value outside the listed enumerators; the reason is then empty.
    return {};
}

QString openDownloadPage(AppLanguage language) { return pick(language, u"打开下载页", u"Open Download Page"); }

// Used when the release page could not be opened in the browser.
QString pageNotOpened(AppLanguage language) {
    return pick(language, u"无法打开更新页面，请稍后重试。", u"Could not open the update page. Try again later.");
}

} // namespace UpdateTexts
