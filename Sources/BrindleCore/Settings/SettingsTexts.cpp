/*
 * Builds each user-visible text of the settings window on demand. Most are fixed Chinese literals,
 * and some splice in AppIdentity::brandName() at call time. Those taking an AppText choose between
 * a Chinese and an English literal through AppText::pick. pageTitle and pageSection switch over
 * SettingsPage. The two settings-file error details fill %1/%2 placeholders with QString::arg.
 * unreadableFileDetail turns stored keys into user-facing names through settingName's fixed table.
 */
#include "BrindleCore/Settings/SettingsTexts.h"

#include "BrindleCore/Foundation/AppIdentity.h"

namespace SettingsTexts {

// The brand name leads and the literal follows with no separator, so the title tracks whatever
// AppIdentity::brandName() returns on each call.
QString windowTitle() { return AppIdentity::brandName() + QStringLiteral("设置"); }
// Composes the page's title, a spaced em dash and the plain window title, so a page title always
// comes first and the brand-bearing title second.
QString windowTitle(SettingsPage page) { return pageTitle(page) + QStringLiteral(" — ") + windowTitle(); }
QString appName() { return AppIdentity::brandName(); }
QString showSidebar() { return QStringLiteral("展开侧栏"); }
QString hideSidebar() { return QStringLiteral("收起侧栏"); }
QString pageList() { return QStringLiteral("设置页面"); }
// Here the brand name follows the literal instead of leading it.
QString quit() { return QStringLiteral("退出") + AppIdentity::brandName(); }

// One literal per enumerator. There is no default, so a new SettingsPage value falls through to
// the empty return below.
QString pageTitle(SettingsPage page) {
    switch (page) {
    case SettingsPage::general:
        return QStringLiteral("通用");
    case SettingsPage::scrollReversal:
        return QStringLiteral("鼠标滚轮");
    case SettingsPage::rightClickGesture:
        return QStringLiteral("右键手势");
    case SettingsPage::globalShortcut:
        return QStringLiteral("按键映射");
    case SettingsPage::sleep:
        return QStringLiteral("防睡眠");
    case SettingsPage::quota:
        return QStringLiteral("额度");
    case SettingsPage::appearance:
        return QStringLiteral("外观");
    case SettingsPage::about:
        return QStringLiteral("关于");
    }
    // Reached only for a value that matches no case, for example one cast from an out-of-range
    // integer; the caller then gets an empty title.
    return {};
}

// Case fallthrough groups pages into sidebar sections: the first page gets none, the next four
// share one heading and the last three share another.
QString pageSection(SettingsPage page) {
    switch (page) {
    case SettingsPage::general:
        // An empty section is how the standalone first row is marked.
        return {};
    case SettingsPage::scrollReversal:
    case SettingsPage::rightClickGesture:
    case SettingsPage::globalShortcut:
    case SettingsPage::sleep:
        return QStringLiteral("便捷工具");
    case SettingsPage::quota:
    case SettingsPage::appearance:
    case SettingsPage::about:
        return QStringLiteral("应用设置");
    }
    // Same fallback as pageTitle for a value outside the enumerators.
    return {};
}

QString startupGroup() { return QStringLiteral("启动与行为"); }
QString launchAtLogin() { return QStringLiteral("登录时启动"); }
// needsApproval picks between two sentences, each with the brand name spliced into the middle.
QString launchAtLoginDetail(bool needsApproval) {
    return needsApproval
               ? QStringLiteral("请在桌面的自启动设置中允许") + AppIdentity::brandName() + QStringLiteral("启动。")
               : QStringLiteral("登录电脑后自动运行") + AppIdentity::brandName() + QStringLiteral("。");
}
// Used while the start-at-login state has not been learned yet, so it commits to neither branch of
// launchAtLoginDetail.
QString launchAtLoginUnknownDetail() {
    return QStringLiteral("登录电脑后自动在系统托盘运行") + AppIdentity::brandName() + QStringLiteral("。");
}
QString displayMode() { return QStringLiteral("显示入口"); }
QString displayModeDetail() {
    return QStringLiteral("选择") + AppIdentity::brandName() + QStringLiteral("的主要常驻入口。");
}
// Entries appear in the order shown; reordering them changes which text sits at each index of the
// returned list.
QStringList displayModeChoices() { return {QStringLiteral("灵动岛"), QStringLiteral("系统托盘")}; }
QString islandDisplay() { return QStringLiteral("灵动岛显示器"); }
QString islandDisplayDetail() { return QStringLiteral("选择灵动岛显示在哪块屏幕。"); }
QString islandContent() { return QStringLiteral("灵动岛内容"); }
QString islandContentDetail() { return QStringLiteral("双持时灵动岛两侧各显示一个服务。"); }
// Two entries, in display order; the second is the dual mode that islandSides below configures.
QStringList islandContentChoices() { return {QStringLiteral("单个"), QStringLiteral("双持")}; }
QString islandSides() { return QStringLiteral("双持方位"); }
QString islandSidesDetail() { return QStringLiteral("也可以右键灵动岛直接互换。"); }
// Order is significant for the same reason as the other choice lists: each entry's position is its
// index.
QStringList islandSideChoices() { return {QStringLiteral("Codex 在左"), QStringLiteral("Claude 在左")}; }
QString nodeScores() { return QStringLiteral("节点评分"); }
QString nodeScoresDetail() { return QStringLiteral("按需测试当前网络并查看本地历史排行。"); }
QString open() { return QStringLiteral("打开"); }

QString scrollReversalGroup() { return QStringLiteral("滚轮反转"); }
QString scrollReversalSwitch() { return QStringLiteral("启用滚轮反转"); }
QString wheelDirection() { return QStringLiteral("鼠标滚轮方向"); }
// One of the few bilingual texts: AppText::pick returns one of the two literals, both naming
// /dev/input and /dev/uinput.
QString wheelDirectionDetail(const AppText &text) {
    return text.pick(u"反转外接鼠标滚轮方向；启用时需要读取 /dev/input 并写入 /dev/uinput。",
                     u"Reverse external mouse-wheel direction. Reading /dev/input and writing /dev/uinput are "
                     u"required when enabled.");
}
QString permissionGroup() { return QStringLiteral("所需权限"); }
QString inputRightsPermission() { return QStringLiteral("读写输入设备"); }

// The checks run in priority order: missing rights outrank everything, then a running listener,
// then the enabled switch. For example, trusted=true, running=false, enabled=true skips the first
// two and returns the third sentence.
QString scrollPermissionDetail(bool trusted, bool running, bool enabled) {
    if (!trusted) return QStringLiteral("尚未获准读取 /dev/input 并写入 /dev/uinput，滚轮监听无法运行。");
    if (running) return QStringLiteral("已授权，滚轮监听正在运行。");
    if (enabled) return QStringLiteral("已授权，但滚轮监听未启动。");
    return QStringLiteral("已授权，滚轮反转未启用。");
}

// Three labels. Untrusted always gets the first. Trusted, enabled but not running gets the second.
// Every other trusted case, e.g. trusted=true, running=true, enabled=false, gets the third.
QString scrollPermissionButton(bool trusted, bool running, bool enabled) {
    if (!trusted) return QStringLiteral("授权方法");
    if (!running && enabled) return QStringLiteral("重新检查");
    return QStringLiteral("检查权限");
}

QString trialGroup() { return QStringLiteral("试滚区域"); }
QString mouseTrial() { return QStringLiteral("鼠标滚轮"); }
QString touchpadTrial() { return QStringLiteral("触控板"); }

// mouse selects which device paragraph is built; only the touchpad paragraph embeds the brand
// name.
QString trialText(bool mouse) {
    const QString device = mouse ? QStringLiteral("使用外接鼠标向下滚动。启用反转后，内容移动方向应与未启用时相反。")
                                 : QStringLiteral("用触控板双指向下滑动。") + AppIdentity::brandName() +
                                       QStringLiteral("不会改变触控板的系统滚动方向。");
    // A fixed multi-section text whose sections are separated by blank lines ("\n\n"). The device
    // paragraph is inserted right after the second section's heading line.
    return QStringLiteral(
               "顶部 · 起点\n先缓慢向下滚动，观察内容如何移动。\n再快速滚动一次，直到看见中部标记。\n\n第一段 · "
               "设备行为\n") +
           device +
           QStringLiteral(
               "\n在这里向上滚动一次，再继续向下。\n\n中部 · 对照\n试着停在这一段，确认滚动能准确停止。\n向上滚动"
               "回看第一段，再向下到下一段。\n两个试滚区可以分别操作，互不影响。\n\n第三段 · "
               "往返\n连续向下滚动两次，然后向上滚动一次。\n对照鼠标与触控板的手感是否符合预期。\n\n底部 · "
               "终点\n看到此行表示已经滚过整个试滚区。\n向上滚回顶部，可重复进行对照。");
}

QString manualSleepGroup() { return QStringLiteral("手动合盖防睡眠"); }
QString keepRunning() { return QStringLiteral("保持电脑运行"); }
QString keepRunningDetail() {
    return QStringLiteral("合盖后继续运行，直到手动关闭或退出") + AppIdentity::brandName() + QStringLiteral("。");
}
// enabled gives the label for turning the feature off; otherwise the label ends in an ellipsis.
QString keepRunningButton(bool enabled) { return enabled ? QStringLiteral("关闭") : QStringLiteral("开启…"); }
QString displaySleepGroup() { return QStringLiteral("熄屏继续工作"); }
QString displayOff() { return QStringLiteral("关闭显示器"); }
QString displayOffDetail() { return QStringLiteral("当前任务运行时防止闲置睡眠。"); }
QString displayOffButton() { return QStringLiteral("开始熄屏"); }

QString quotaGroup() { return QStringLiteral("额度显示"); }
QString quotaSource() { return QStringLiteral("额度来源"); }
QString quotaSourceDetail() { return QStringLiteral("在同一页配置 Codex 与 Claude 额度。"); }
QStringList quotaSourceChoices() { return {QStringLiteral("Codex"), QStringLiteral("Claude")}; }
QString quotaState() { return QStringLiteral("当前状态"); }
// The flag only chooses which of two provider names prefixes the shared fixed suffix.
QString quotaInStep(bool claude) {
    return (claude ? QStringLiteral("Claude") : QStringLiteral("Codex")) + QStringLiteral(" 额度已同步。");
}
QString refresh() { return QStringLiteral("刷新"); }
QString resetCountdown() { return QStringLiteral("显示重置倒计时"); }
QString resetCountdownDetail() { return QStringLiteral("在托盘图标上显示当前额度窗口的重置倒计时。"); }
QString resetForecast() { return QStringLiteral("显示 Codex 重置预告"); }
QString resetForecastDetail() { return QStringLiteral("有 ORVANA 公告时，在 Codex 额度区显示重置预告。"); }
QString resetCalendarGroup() { return QStringLiteral("Codex 重置日历"); }
QString resetCalendar() { return QStringLiteral("重置日历 · ORVANA"); }
QString resetCalendarDetail() { return QStringLiteral("查看 Codex 重置公告日历。"); }
QString openCalendar() { return QStringLiteral("打开日历"); }

QString appearanceGroup() { return QStringLiteral("状态栏外观"); }
QString batteryStyle() { return QStringLiteral("额度样式"); }
QString batteryStyleDetail() { return QStringLiteral("选择托盘图标中额度指示器的呈现方式。"); }
// Four styles in display order; their positions are the indexes of the returned list.
QStringList batteryStyleChoices() {
    return {QStringLiteral("原生电池"), QStringLiteral("数字徽章"), QStringLiteral("分段电池"),
            QStringLiteral("纯数字")};
}
QString identityStyle() { return QStringLiteral("身份标识"); }
QString identityStyleDetail() { return QStringLiteral("标识随当前额度来源变化，可显示文字、图标或隐藏。"); }
// Three modes in display order, the last hiding the mark.
QStringList identityStyleChoices() {
    return {QStringLiteral("文字"), QStringLiteral("图标"), QStringLiteral("不显示")};
}

QString aboutGroup() { return AppIdentity::brandName(); }
// version is appended as given after a prefix that ends in a space, with no trimming or check.
QString aboutDetail(const QString &version) { return QStringLiteral("Linux 工具箱 · 版本 ") + version; }
QString checkUpdates() { return QStringLiteral("检查更新"); }
QString checkUpdatesDetail() { return QStringLiteral("查看当前版本与可用更新。"); }
QString helpGroup() { return QStringLiteral("支持与帮助"); }
QString guide() { return QStringLiteral("欢迎与使用说明"); }
QString guideDetail() { return QStringLiteral("重新查看") + AppIdentity::brandName() + QStringLiteral("的功能介绍。"); }
QString showGuide() { return QStringLiteral("查看引导"); }

// Bilingual title; AppText::pick chooses the language.
QString writeFailureTitle(const AppText &text) { return text.pick(u"设置未能保存", u"Settings Could Not Be Saved"); }

// Both language variants carry %1 and %2. The two-argument QString::arg fills path and reason in
// one pass, so a % sequence inside path is not expanded again by reason.
QString writeFailureDetail(const AppText &text, const QString &path, const QString &reason) {
    return text
        .pick(u"无法写入 %1：%2。刚才的更改没有保存，重新启动后也不会生效；窗口中显示的是已保存的设置。",
              u"Could not write %1: %2. The change was not saved and would be gone after a restart; the "
              u"window shows the settings as they are stored.")
        .arg(path, reason);
}

// Bilingual title for a settings file that could not be read.
QString unreadableFileTitle(const AppText &text) {
    return text.pick(u"设置文件无法读取", u"The Settings File Could Not Be Read");
}

// Lists the unreadable keys by their user-facing names. It does this through settingName,
// collapsing duplicates and summarising keys without a name as one count.
QString unreadableFileDetail(const AppText &text, const QString &keptPath, const QStringList &unreadableKeys) {
    // An empty key list means the whole file was set aside, so only keptPath is filled in and no
    // names are listed.
    if (unreadableKeys.isEmpty())
        return text
            .pick(u"原文件已原样保存为 %1。所有设置都已恢复为默认值，首次使用引导也会再次出现。",
                  u"The file was kept as it was at %1. Every setting is back at its default, and the "
                  u"first-run guide shows again.")
            .arg(keptPath);
    // names keeps first-seen order and holds each name once.
    QStringList names;
    // Counts keys with no user-facing name.
    qsizetype unnamed = 0;
    // Example: keys islandDisplayID, islandDisplayName and an unknown key. The first two map to
    // the same name, so names gets one entry, and unnamed ends at 1.
    for (const QString &key : unreadableKeys) {
        const std::optional<QString> name = settingName(text, key);
        if (!name)
            ++unnamed;
        else if (!names.contains(*name))
            names.append(*name);
    }
    // All nameless keys become a single trailing entry carrying their count, e.g. three of them
    // give one entry with 3 filled in.
    if (unnamed > 0) names.append(text.pick(u"其他 %1 项内部记录", u"%1 other internal record(s)").arg(unnamed));
    // The separator for joining names is itself picked per language, matching the chosen sentence.
    return text
        .pick(u"原文件已原样保存为 %1。以下设置无法读取，已恢复为默认值：%2",
              u"The file was kept as it was at %1. These settings could not be read and are back at "
              u"their defaults: %2")
        .arg(keptPath, names.join(text.pick(u"、", u", ")));
}

// A linear scan of a fixed table with exact, case-sensitive key comparison; several keys
// deliberately share one name.
std::optional<QString> settingName(const AppText &text, const QString &key) {
    struct Name {
        const char16_t *key;
        const char16_t *chinese;
        const char16_t *english;
    };
    // The names the settings window, the rule editors and the guide show for these settings.
    static constexpr Name names[] = {
        {u"mouseScrollReversalEnabled", u"鼠标滚轮反转", u"Mouse-wheel reversal"},
        {u"mouseGesturesEnabled", u"启用右键快捷操作", u"Enable Right-Click Shortcuts"},
        {u"mouseGestureRules", u"右键手势规则", u"Right-click gesture rules"},
        {u"mouseGestureExcludedApplications", u"全局排除应用", u"Excluded Apps"},
        {u"doubleCommandTapEnabled", u"启用全局按键映射", u"Enable Global Key Mappings"},
        {u"globalKeyMappingRules", u"按键映射规则", u"Key mappings"},
        {u"panelDisplayMode", u"显示入口", u"Entry point"},
        {u"islandDisplayID", u"灵动岛显示器", u"Island display"},
        {u"islandDisplayName", u"灵动岛显示器", u"Island display"},
        {u"islandDualProviders", u"灵动岛内容", u"Island content"},
        {u"islandDualLeftProvider", u"双持方位", u"Sides of the island"},
        {u"selectedQuotaProvider", u"额度来源", u"Quota source"},
        {u"showsResetCountdownInStatusBar", u"显示重置倒计时", u"Show the reset countdown"},
        {u"showsResetForecast", u"显示 Codex 重置预告", u"Show the Codex reset forecast"},
        {u"batteryStyle", u"额度样式", u"Quota style"},
        {u"statusIdentityMode", u"身份标识", u"Identity mark"},
        {u"showsCodexLabel", u"身份标识", u"Identity mark"},
        {u"taskSleepEnabled", u"防睡眠", u"Keep awake"},
        {u"settingsSelectedPage", u"设置窗口上次打开的页面", u"The settings page last shown"},
        {u"varnelOnboardingCompleted", u"首次使用引导已完成", u"First-run guide completed"},
    };
    // The first matching row wins; its two literals are passed to AppText::pick.
    for (const Name &name : names)
        if (key == QStringView(name.key)) return text.pick(name.chinese, name.english);
    // Any key not in the table gives none, which unreadableFileDetail counts as an internal
    // record.
    return std::nullopt;
}

} // namespace SettingsTexts
