/*
 * Picks each keep-awake text by interface language through pick, which is given the Chinese text
 * first and the English second; the three display-sleep failures have only a Chinese text.
 */
#include "BrindleApp/KeepAwake/KeepAwakeTexts.h"

#include "BrindleCore/Text/LanguagePick.h"

namespace KeepAwakeTexts {

using AppLanguages::pick;

QString confirmationTitle(AppLanguage language) {
    return pick(language, u"启用手动合盖不睡眠？", u"Keep the computer awake manually?");
}

// The detail warns that the system-wide sleep override is taken over and that first use asks for
// an administrator's password.
QString confirmationDetail(AppLanguage language) {
    return pick(language,
                u"开启后会一直阻止合盖睡眠，直到手动关闭或退出应用。此功能会接管系统的全局禁止睡眠设置（"
                u"包括已有设置），首次启用需要输入管理员密码。合盖运行时请保持通风。",
                u"When enabled, sleep remains blocked until you turn it off or quit the app. This takes control of "
                u"the system-wide sleep override, including any existing override, and asks for an administrator's "
                u"password on first use. Keep the computer ventilated when running with the lid closed.");
}

QString enable(AppLanguage language) { return pick(language, u"启用", u"Enabled"); }

QString cancel(AppLanguage language) { return pick(language, u"取消", u"Cancel"); }

QString failureTitle(AppLanguage language) {
    return pick(language, u"合盖防睡眠未能生效", u"Could Not Enable Task Sleep Protection");
}

// One sentence for each ManualSleepState, used by the panel and the settings page; a value outside
// the four cases falls through to an empty string.
QString status(ManualSleepState state, AppLanguage language) {
    switch (state) {
    case ManualSleepState::off:
        return pick(language, u"合盖睡眠保护已关闭。", u"Manual sleep protection is off.");
    case ManualSleepState::on:
        return pick(language, u"合盖睡眠保护已启用，将保持到手动关闭或退出应用。",
                    u"Manual sleep protection is on until turned off or the app quits.");
    case ManualSleepState::pending:
        return pick(language, u"正在等待睡眠保护服务确认。", u"Waiting for the sleep protection service to confirm.");
    case ManualSleepState::failed:
        return pick(language, u"未能确认电源状态；已停止续期，请检查系统状态或重试。",
                    u"Could not confirm the power state. Renewal stopped; check the system state or try again.");
    }
    return {};
}

// These three take no language and return the same Chinese text in both interface languages.
QString displaySleepFailureTitle() { return QStringLiteral("熄屏未完成"); }

QString displaySleepNotProtected() { return QStringLiteral("无法启用临时防休眠，未执行熄屏。"); }

QString displayNotTurnedOff() { return QStringLiteral("熄屏命令未成功，已释放临时防休眠。"); }

} // namespace KeepAwakeTexts
