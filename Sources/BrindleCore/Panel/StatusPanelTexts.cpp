/*
 * Returns the drop-down panel's fixed labels and help texts. Most pass a Chinese and an English
 * form to `pick` along with the interface language. `readingQuota` and `nodeScores` return fixed
 * Chinese whatever the language, and `pickerLabel` follows `AppIdentity::brandName`. The two
 * labels that depend on state, the window kind and the manual sleep state, share one fallback
 * text, placed after their switch.
 */
#include "BrindleCore/Panel/StatusPanelTexts.h"

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Text/LanguagePick.h"

namespace StatusPanelTexts {

using AppLanguages::pick;

QString quotaTitle(AppLanguage language) { return pick(language, u"配额", u"Quota"); }

QString readingQuota() { return QStringLiteral("正在读取额度…"); }

// Has no language parameter; it shows whatever `AppIdentity::brandName` returns.
QString pickerLabel() { return AppIdentity::brandName(); }

QString waitingForData(AppLanguage language) { return pick(language, u"等待数据", u"Waiting for data"); }

QString resetTimeNotReceived(AppLanguage language) {
    return pick(language, u"尚未获取重置时间", u"Reset time not received yet");
}

// The generic kind leaves the switch and reaches the fallback below, as would any value outside
// the enum.
QString windowLabel(StatusPanelQuotaWindowKind kind, AppLanguage language) {
    switch (kind) {
    case StatusPanelQuotaWindowKind::fiveHour:
        return pick(language, u"5 小时窗口", u"5-hour window");
    case StatusPanelQuotaWindowKind::weekly:
        return pick(language, u"每周窗口", u"Weekly window");
    case StatusPanelQuotaWindowKind::generic:
        break;
    }
    return pick(language, u"额度窗口", u"Quota window");
}

QString viewResetTime(AppLanguage language) { return pick(language, u"查看重置时间", u"View reset time"); }

QString resetTimeTitle(AppLanguage language) { return pick(language, u"重置时间", u"Reset time"); }

QString zoneName(const QTimeZone &timeZone, AppLanguage language) {
    // The id is compared exactly, so another zone with Shanghai's offset but a different id reads
    // as local time.
    if (timeZone.id() == "Asia/Shanghai") return pick(language, u"北京时间", u"Beijing time");
    return pick(language, u"本地时间", u"Local time");
}

QString settings(AppLanguage language) { return pick(language, u"设置", u"Settings"); }

QString quickTools(AppLanguage language) { return pick(language, u"便捷工具", u"Quick Tools"); }

QString nodeScores() { return QStringLiteral("节点评分"); }

QString nodeScoresHelp(AppLanguage language) {
    // The adjacent literals join into one string in each language.
    return pick(language,
                u"节点评分：测试当前网络节点的 Codex、Claude Code、下载、依赖、视频和 IP "
                u"信誉，查看各项结果与本地历史排行榜。切换节点后可重新测试、比较；评分仅供参考，不代表账号安全保证。",
                u"Node scores: test the current connection for Codex, Claude Code, downloads, dependencies, video and "
                u"IP reputation. Compare results with local history after switching nodes. Scores are indicative, not "
                u"an account-safety guarantee.");
}

QString displayOff(AppLanguage language) {
    return pick(language, u"熄屏继续工作", u"Turn display off and keep working");
}

QString displayOffHelp(AppLanguage language) {
    return pick(language, u"熄屏继续工作：任务执行期间防休眠，全部任务结束后立即恢复正常休眠。请插电、勿合盖。",
                u"Turn display off; prevent idle sleep while tasks run and restore normal sleep when all tasks "
                u"finish. Keep plugged in and lid open.");
}

// The failed state and any value outside the enum reach the error text after the switch.
QString manualSleepStatus(ManualSleepState state, AppLanguage language) {
    switch (state) {
    case ManualSleepState::off:
        return pick(language, u"手动防睡眠已关", u"Manual keep-awake is off");
    case ManualSleepState::on:
        return pick(language, u"手动防睡眠已开", u"Manual keep-awake is on");
    case ManualSleepState::pending:
        return pick(language, u"手动防睡眠处理中", u"Manual keep-awake is processing");
    case ManualSleepState::failed:
        break;
    }
    return pick(language, u"手动防睡眠错误", u"Manual keep-awake error");
}

// The help is the status for the same state, then the full stop and a line break, then the toggle
// explanation. For example, state `on` reads as the "on" status on its first line.
QString manualSleepHelp(ManualSleepState state, AppLanguage language) {
    // The ideographic full stop ends the status in both languages.
    return manualSleepStatus(state, language) + QStringLiteral("。\n") +
           pick(language,
                u"点击切换合盖防睡眠：开启后即使合盖也保持电脑运行，任务结束不会自动关闭；再次点击关闭或退出应用后解除"
                u"保护，重启默认关闭。首次使用需管理员授权，请保持通风。",
                u"Click to toggle keep-awake, including with the lid closed. It stays on after tasks finish until you "
                u"turn it off or quit; restarting leaves it off. First use requires administrator approval. Keep the "
                u"computer ventilated.");
}

} // namespace StatusPanelTexts
