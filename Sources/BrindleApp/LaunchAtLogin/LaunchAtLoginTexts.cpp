/*
 * Words for a failed launch-at-login switch: a title for each direction, a one-sentence reason for
 * each failure kind, and a detail that adds where to look. The reason and the detail are English
 * only for English and Chinese for any other language.
 */
#include "BrindleApp/LaunchAtLogin/LaunchAtLoginTexts.h"

#include "BrindleCore/Text/LanguagePick.h"

namespace LaunchAtLoginTexts {

using AppLanguages::pick;

QString failureTitle(bool enabling, AppLanguage language) {
    return enabling ? pick(language, u"无法开启开机自动启动", u"Could Not Enable Launch at Login")
                    : pick(language, u"无法关闭开机自动启动", u"Could Not Disable Launch at Login");
}

QString failureReason(const AutostartFailure &failure, AppLanguage language) {
    const bool english = language == AppLanguage::english;
    // The system's own words come after the sentence, as a detail; they exist only in English.
    const QString why = failure.systemError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(failure.systemError);
    switch (failure.kind) {
    case AutostartFailure::Kind::relativeProgram:
        // relativeProgram and folderBlocked arrive from AutostartEntry with no system error, so
        // they leave out why.
        return english ? QStringLiteral("The program's path is not absolute: %1").arg(failure.path)
                       : QStringLiteral("程序路径不是绝对路径：%1").arg(failure.path);
    case AutostartFailure::Kind::folderBlocked:
        return english ? QStringLiteral("%1 is not a folder.").arg(failure.path)
                       : QStringLiteral("%1 不是文件夹。").arg(failure.path);
    case AutostartFailure::Kind::folderNotMade:
        return english ? QStringLiteral("Could not make the folder %1%2.").arg(failure.path, why)
                       : QStringLiteral("无法创建文件夹 %1%2。").arg(failure.path, why);
    case AutostartFailure::Kind::notWritten:
        return english ? QStringLiteral("Could not write %1%2.").arg(failure.path, why)
                       : QStringLiteral("无法写入 %1%2。").arg(failure.path, why);
    case AutostartFailure::Kind::notRemoved:
        return english ? QStringLiteral("Could not remove %1%2.").arg(failure.path, why)
                       : QStringLiteral("无法删除 %1%2。").arg(failure.path, why);
    }
    // Reached only for a kind outside the enum's listed values.
    return {};
}

QString failureDetail(const AutostartFailure &failure, const QString &folder, AppLanguage language) {
    const QString look = language == AppLanguage::english
                             ? QStringLiteral("Check the entry in %1, then try again.").arg(folder)
                             : QStringLiteral("请检查 %1 中的自启动项后重试。").arg(folder);
    // The reason and the advice are separated by a blank line.
    return failureReason(failure, language) + QStringLiteral("\n\n") + look;
}

} // namespace LaunchAtLoginTexts
