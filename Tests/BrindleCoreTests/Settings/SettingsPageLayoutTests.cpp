/*
 * Tests the settings page layout, which turns a page and a SettingsState into groups of rows, and
 * its routing of switch and segment changes by integer tag to SettingsActions callbacks. The
 * layout is rebuilt from the state on every call, so these tests set fields on a fresh state and
 * read titles, details, controls and buttons from the result. Out-of-range segment indexes are
 * clamped, and the routing tests show which tags reach an action and which reach none.
 */
#include "BrindleCore/Settings/SettingsPageLayout.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Flattens the row titles of all groups in order, so one comparison covers every row of a page.
QStringList titles(const QList<SettingsGroup> &groups) {
    QStringList found;
    for (const SettingsGroup &group : groups)
        for (const SettingsRow &row : group.rows)
            found << row.title;
    return found;
}

// Actions that write what was called into one list.
SettingsActions recording(QStringList &calls) {
    // Every callback appends its name and argument to the captured list, which is held by
    // reference and so must outlive the returned actions.
    SettingsActions actions;
    // Spells a bool as text, so recorded calls compare against literal strings.
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    actions.setLaunchAtLogin = [&calls, flag](bool on) { calls << "setLaunchAtLogin " + flag(on); };
    actions.setResetCountdown = [&calls, flag](bool on) { calls << "setResetCountdown " + flag(on); };
    actions.setResetForecast = [&calls, flag](bool on) { calls << "setResetForecast " + flag(on); };
    actions.setDisplayMode = [&calls](int i) { calls << QStringLiteral("setDisplayMode %1").arg(i); };
    actions.setQuotaProvider = [&calls](int i) { calls << QStringLiteral("setQuotaProvider %1").arg(i); };
    actions.setBatteryStyle = [&calls](int i) { calls << QStringLiteral("setBatteryStyle %1").arg(i); };
    actions.setIdentityStyle = [&calls](int i) { calls << QStringLiteral("setIdentityStyle %1").arg(i); };
    actions.setIslandDual = [&calls](int i) { calls << QStringLiteral("setIslandDual %1").arg(i); };
    actions.setIslandDualLeft = [&calls](int i) { calls << QStringLiteral("setIslandDualLeft %1").arg(i); };
    return actions;
}

} // namespace

TEST(SettingsPageLayoutTests, TheGeneralPageShowsTheIslandRowsOnlyForTheIslandAndTheSideOnlyWhenDual) {
    const struct {
        int mode, dual;
        QStringList rows;
    } cases[] = {
        {1, 1, {"登录时启动", "显示入口", "节点评分"}},
        {0, 0, {"登录时启动", "显示入口", "灵动岛显示器", "灵动岛内容", "节点评分"}},
        {0, 1, {"登录时启动", "显示入口", "灵动岛显示器", "灵动岛内容", "双持方位", "节点评分"}},
    };
    for (const auto &c : cases) {
        // The trace label packs both indexes: mode 0 with dual 1 shows as 1, mode 1 with dual 1 as
        // 11.
        SCOPED_TRACE(c.mode * 10 + c.dual);
        SettingsState state;
        // Only display mode 0 adds the island rows, and only island dual 1 adds the side row on
        // top of them.
        state.displayModeIndex = c.mode;
        state.islandDualIndex = c.dual;
        const QList<SettingsGroup> groups = SettingsPageLayout::groups(SettingsPage::general, state, false);
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups[0].heading, "启动与行为");
        EXPECT_EQ(titles(groups), c.rows);
    }

    SettingsState state;
    state.launchAtLogin = true;
    state.launchAtLoginDetail = QStringLiteral("请在桌面的自启动设置中允许Varnel启动。");
    // The first row of the single general group is the launch-at-login switch, as the case lists
    // above show.
    const SettingsRow login = SettingsPageLayout::groups(SettingsPage::general, state, false)[0].rows[0];
    EXPECT_EQ(login.control, SettingsControl::toggle);
    EXPECT_EQ(login.tag, SettingsPageLayout::launchAtLoginSwitch);
    EXPECT_TRUE(login.on);
    EXPECT_EQ(login.detail, state.launchAtLoginDetail);
}

TEST(SettingsPageLayoutTests, TheQuotaPageHasTheForecastAndTheCalendarOnlyForCodex) {
    SettingsState state;
    state.quotaStatus = QStringLiteral("Codex 额度已同步。");
    const QList<SettingsGroup> codex = SettingsPageLayout::groups(SettingsPage::quota, state, false);
    ASSERT_EQ(codex.size(), 2);
    EXPECT_EQ(titles({codex[0]}), (QStringList{"额度来源", "当前状态", "显示重置倒计时", "显示 Codex 重置预告"}));
    EXPECT_EQ(codex[0].rows[1].detail, state.quotaStatus);
    EXPECT_EQ(codex[1].heading, "Codex 重置日历");
    EXPECT_EQ(codex[1].rows[0].button, SettingsButton::openResetCalendar);

    // Provider index 1 drops the forecast row and the whole calendar group, leaving one group of
    // three rows.
    state.quotaProviderIndex = 1;
    const QList<SettingsGroup> claude = SettingsPageLayout::groups(SettingsPage::quota, state, false);
    ASSERT_EQ(claude.size(), 1);
    EXPECT_EQ(titles(claude), (QStringList{"额度来源", "当前状态", "显示重置倒计时"}));
}

TEST(SettingsPageLayoutTests, AnIndexOutOfRangeSelectsTheNearestSegment) {
    const struct {
        int tag, index, selected;
    } cases[] = {
        {SettingsPageLayout::batteryStyleSegments, 7, 3}, {SettingsPageLayout::batteryStyleSegments, -1, 0},
        {SettingsPageLayout::batteryStyleSegments, 2, 2}, {SettingsPageLayout::identityStyleSegments, 5, 2},
        {SettingsPageLayout::displayModeSegments, 2, 1},  {SettingsPageLayout::quotaProviderSegments, -3, 0},
        {SettingsPageLayout::islandDualSegments, 4, 1},   {SettingsPageLayout::islandDualLeftSegments, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag * 100 + c.index);
        SettingsState state;
        // Every index field gets the same value, so each tag reads it whichever field it maps to;
        // battery style with 7 is clamped to 3, the last of its four labels.
        state.batteryStyleIndex = state.identityStyleIndex = state.displayModeIndex = state.quotaProviderIndex =
            state.islandDualIndex = state.islandDualLeftIndex = c.index;
        EXPECT_EQ(SettingsPageLayout::selectedSegment(c.tag, state), c.selected);
    }
    EXPECT_EQ(SettingsPageLayout::segmentLabels(SettingsPageLayout::batteryStyleSegments),
              (QStringList{"原生电池", "数字徽章", "分段电池", "纯数字"}));
    // Tag 7 names no segment control, so it has no labels.
    EXPECT_TRUE(SettingsPageLayout::segmentLabels(7).isEmpty());
}

TEST(SettingsPageLayoutTests, SleepAboutAndAppearancePages) {
    SettingsState state;
    // Rebuilds the groups on each call, so a change to the state is seen by the next call.
    const auto sleepButton = [&] {
        return SettingsPageLayout::groups(SettingsPage::sleep, state, false)[0].rows[0].buttonTitle;
    };
    EXPECT_EQ(sleepButton(), "开启…");
    state.manualSleepEnabled = true;
    EXPECT_EQ(sleepButton(), "关闭");

    // With no version set, the detail still carries the separator and ends in a space.
    EXPECT_EQ(SettingsPageLayout::groups(SettingsPage::about, state, false)[0].rows[0].detail, "Linux 工具箱 · 版本 ");
    state.version = QStringLiteral("0.1.0");
    const QList<SettingsGroup> about = SettingsPageLayout::groups(SettingsPage::about, state, false);
    ASSERT_EQ(about.size(), 1) << "no guide group without a guide";
    EXPECT_EQ(about[0].rows[0].detail, "Linux 工具箱 · 版本 0.1.0");
    EXPECT_EQ(about[0].rows[0].control, SettingsControl::none);
    // The third argument adds the guide group after the version group.
    const QList<SettingsGroup> withGuide = SettingsPageLayout::groups(SettingsPage::about, state, true);
    ASSERT_EQ(withGuide.size(), 2);
    EXPECT_EQ(withGuide[1].heading, "支持与帮助");
    EXPECT_EQ(withGuide[1].rows[0].buttonTitle, "查看引导");

    EXPECT_EQ(titles(SettingsPageLayout::groups(SettingsPage::appearance, state, false)),
              (QStringList{"额度样式", "身份标识"}));
    // The scroll reversal page has no groups, even with the guide flag set.
    EXPECT_TRUE(SettingsPageLayout::groups(SettingsPage::scrollReversal, state, true).isEmpty());
}

TEST(SettingsPageLayoutTests, EachTagReachesItsActionAndAnUnknownTagNone) {
    QStringList calls;
    const SettingsActions actions = recording(calls);
    // Only tag 2 gets false; the expected list holds three switch calls, so two of the five switch
    // tags reach no action, and tag 2 reaches the reset countdown.
    for (int tag = 0; tag <= 4; ++tag)
        SettingsPageLayout::switchChanged(actions, tag, tag != 2);
    // Values are twice the tag, so the expected arguments 2 to 12 show that tags 1 to 6 reach the
    // six segment actions in order, while tags 0 and 7 reach none.
    for (int tag = 0; tag <= 7; ++tag)
        SettingsPageLayout::segmentChosen(actions, tag, tag * 2);
    EXPECT_EQ(calls, (QStringList{"setLaunchAtLogin true", "setResetCountdown false", "setResetForecast true",
                                  "setDisplayMode 2", "setQuotaProvider 4", "setBatteryStyle 6", "setIdentityStyle 8",
                                  "setIslandDual 10", "setIslandDualLeft 12"}));
}
