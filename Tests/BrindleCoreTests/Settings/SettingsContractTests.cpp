#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Settings/SettingsActions.h"
#include "BrindleCore/Settings/SettingsPage.h"
#include "BrindleCore/Settings/SettingsState.h"

#include <gtest/gtest.h>

TEST(SettingsStateTests, TheDefaultStateIsWhatThePagesShowBeforeTheApplicationIsWired) {
    const SettingsState state;
    EXPECT_FALSE(state.launchAtLogin);
    EXPECT_EQ(state.launchAtLoginDetail, "登录电脑后自动在菜单栏运行Varnel。");
    EXPECT_EQ(state.displayModeIndex, 0);
    EXPECT_TRUE(state.islandDisplayOptions.isEmpty());
    EXPECT_EQ(state.islandDisplayID, std::nullopt);
    EXPECT_EQ(state.islandDisplayDetail, "选择灵动岛显示在哪块屏幕。");
    EXPECT_EQ(state.islandDualIndex, 0);
    EXPECT_EQ(state.islandDualLeftIndex, 0);
    EXPECT_FALSE(state.manualSleepEnabled);
    EXPECT_EQ(state.manualSleepDetail, "合盖后继续运行，直到手动关闭或退出Varnel。");
    EXPECT_EQ(state.quotaProviderIndex, 0);
    EXPECT_EQ(state.quotaStatus, "");
    EXPECT_EQ(state.batteryStyleIndex, 0);
    EXPECT_EQ(state.identityStyleIndex, 0);
    EXPECT_TRUE(state.showsResetCountdown);
    EXPECT_TRUE(state.showsResetForecast);
    EXPECT_EQ(state.version, "");
}

TEST(SettingsStateTests, AnyOneFieldAndTheOrderOfTheScreensMakeStatesDiffer) {
    const SettingsState base;
    EXPECT_EQ(base, SettingsState());

    SettingsState status = base;
    status.quotaStatus = QStringLiteral("Codex 额度已同步。");
    EXPECT_NE(status, base);

    SettingsState version = base;
    version.version = QStringLiteral("0.1.0");
    EXPECT_NE(version, base);

    const IslandDisplayOption automatic{std::nullopt, QStringLiteral("自动"), true};
    const IslandDisplayOption screen{QStringLiteral("A"), QStringLiteral("DP-1"), false};
    SettingsState forward = base;
    forward.islandDisplayOptions = {automatic, screen};
    SettingsState backward = base;
    backward.islandDisplayOptions = {screen, automatic};
    EXPECT_NE(forward, backward);
    SettingsState same = base;
    same.islandDisplayOptions = {automatic, screen};
    EXPECT_EQ(forward, same);
    same.islandDisplayOptions[1].isAvailable = true;
    EXPECT_NE(forward, same);
}

TEST(SettingsActionsTests, UnwiredActionsDoNothingAndThereIsNoGuide) {
    const SettingsActions actions;
    actions.setLaunchAtLogin(true);
    actions.setDisplayMode(1);
    actions.setIslandDisplay(QStringLiteral("A"));
    actions.setIslandDual(1);
    actions.setIslandDualLeft(1);
    actions.setManualSleep(true);
    actions.setQuotaProvider(1);
    actions.setBatteryStyle(9);
    actions.setIdentityStyle(-1);
    actions.setResetCountdown(false);
    actions.setResetForecast(false);
    actions.openNodeScores();
    actions.checkUpdates();
    actions.openResetCalendar();
    actions.openDisplaySleep();
    actions.refreshQuota();
    EXPECT_FALSE(actions.showOnboarding);
}

TEST(SettingsPageTests, RawValuesAndTheStoredPage) {
    for (int raw = 0; raw < 8; ++raw)
        EXPECT_EQ(SettingsPages::rawValue(*SettingsPages::fromRawValue(raw)), raw);
    EXPECT_EQ(SettingsPages::fromRawValue(8), std::nullopt);
    EXPECT_EQ(SettingsPages::fromRawValue(-1), std::nullopt);

    InMemorySettingsStore defaults;
    EXPECT_EQ(SettingsPages::stored(defaults), SettingsPage::general) << "absent";
    const struct {
        SettingsValue value;
        SettingsPage page;
    } cases[] = {
        {qint64(5), SettingsPage::quota},
        {qint64(9), SettingsPage::general},
        {qint64(-2), SettingsPage::general},
        {QStringLiteral("5"), SettingsPage::general},
    };
    for (const auto &c : cases) {
        defaults.setValue(SettingsPages::selectedPageKey, c.value);
        EXPECT_EQ(SettingsPages::stored(defaults), c.page);
    }
    SettingsPages::store(defaults, SettingsPage::about);
    EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), 7);
}

TEST(SettingsPageTests, ShortcutIndexesOpenTheirToolsAndEveryOtherIndexTheGeneralPage) {
    const std::pair<int, SettingsPage> cases[] = {
        {0, SettingsPage::scrollReversal}, {1, SettingsPage::globalShortcut}, {2, SettingsPage::rightClickGesture},
        {3, SettingsPage::general},        {5, SettingsPage::general},        {-1, SettingsPage::general},
    };
    for (const auto &[index, page] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(SettingsPages::forShortcutIndex(index), page);
    }
}
