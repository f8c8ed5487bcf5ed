#include "BrindleCore/Settings/SettingsPageLayout.h"

#include "BrindleCore/Foundation/AppIdentity.h"

#include <algorithm>

namespace SettingsPageLayout {

namespace {

SettingsRow plainRow(QString title, QString detail, QString symbol) {
    SettingsRow row;
    row.title = std::move(title);
    row.detail = std::move(detail);
    row.symbol = std::move(symbol);
    return row;
}

SettingsRow toggleRow(QString title, QString detail, QString symbol, int tag, bool on) {
    SettingsRow row = plainRow(std::move(title), std::move(detail), std::move(symbol));
    row.control = SettingsControl::toggle;
    row.tag = tag;
    row.on = on;
    return row;
}

SettingsRow segmentRow(QString title, QString detail, QString symbol, int tag, const SettingsState &state) {
    SettingsRow row = plainRow(std::move(title), std::move(detail), std::move(symbol));
    row.control = SettingsControl::segments;
    row.tag = tag;
    row.selectedSegment = selectedSegment(tag, state);
    return row;
}

SettingsRow buttonRow(QString title, QString detail, QString symbol, QString buttonTitle, SettingsButton button) {
    SettingsRow row = plainRow(std::move(title), std::move(detail), std::move(symbol));
    row.control = SettingsControl::button;
    row.buttonTitle = std::move(buttonTitle);
    row.button = button;
    return row;
}

QList<SettingsGroup> generalGroups(const SettingsState &state) {
    QList<SettingsRow> rows;
    rows << toggleRow(QStringLiteral("登录时启动"), state.launchAtLoginDetail, QStringLiteral("arrow.clockwise"),
                      launchAtLoginSwitch, state.launchAtLogin);
    rows << segmentRow(QStringLiteral("显示入口"),
                       QStringLiteral("选择") + AppIdentity::brandName() + QStringLiteral("的主要常驻入口。"),
                       QStringLiteral("display"), displayModeSegments, state);
    if (state.displayModeIndex == 0) {
        SettingsRow picker =
            plainRow(QStringLiteral("灵动岛显示器"), state.islandDisplayDetail, QStringLiteral("display"));
        picker.control = SettingsControl::displayPicker;
        rows << picker;
        rows << segmentRow(QStringLiteral("灵动岛内容"), QStringLiteral("双持时刘海两侧各显示一个服务。"),
                           QStringLiteral("circle.lefthalf.filled"), islandDualSegments, state);
        if (state.islandDualIndex == 1)
            rows << segmentRow(QStringLiteral("双持方位"), QStringLiteral("也可以右键灵动岛直接互换。"),
                               QStringLiteral("arrow.left.arrow.right"), islandDualLeftSegments, state);
    }
    rows << buttonRow(QStringLiteral("节点评分"), QStringLiteral("按需测试当前网络并查看本地历史排行。"),
                      QStringLiteral("network"), QStringLiteral("打开"), SettingsButton::openNodeScores);
    return {{QStringLiteral("启动与行为"), rows}};
}

QList<SettingsGroup> sleepGroups(const SettingsState &state) {
    return {
        {QStringLiteral("手动合盖防睡眠"),
         {buttonRow(QStringLiteral("保持电脑运行"), state.manualSleepDetail, QStringLiteral("moon"),
                    state.manualSleepEnabled ? QStringLiteral("关闭") : QStringLiteral("开启…"),
                    SettingsButton::toggleManualSleep)}},
        {QStringLiteral("熄屏继续工作"),
         {buttonRow(QStringLiteral("关闭显示器"), QStringLiteral("当前任务运行时防止闲置睡眠。"),
                    QStringLiteral("display"), QStringLiteral("开始熄屏"), SettingsButton::openDisplaySleep)}},
    };
}

QList<SettingsGroup> quotaGroups(const SettingsState &state) {
    const bool codex = state.quotaProviderIndex == 0;
    QList<SettingsRow> rows;
    rows << segmentRow(QStringLiteral("额度来源"), QStringLiteral("在同一页配置 Codex 与 Claude 额度。"),
                       QStringLiteral("chart.pie"), quotaProviderSegments, state);
    rows << buttonRow(QStringLiteral("当前状态"), state.quotaStatus, QStringLiteral("arrow.clockwise"),
                      QStringLiteral("刷新"), SettingsButton::refreshQuota);
    rows << toggleRow(QStringLiteral("显示重置倒计时"), QStringLiteral("在菜单栏显示当前额度窗口的重置倒计时。"),
                      QStringLiteral("calendar"), resetCountdownSwitch, state.showsResetCountdown);
    if (codex)
        rows << toggleRow(QStringLiteral("显示 Codex 重置预告"),
                          QStringLiteral("有 ORVANA 公告时，在 Codex 额度区显示重置预告。"), QStringLiteral("bell"),
                          resetForecastSwitch, state.showsResetForecast);
    QList<SettingsGroup> groups{{QStringLiteral("额度显示"), rows}};
    if (codex)
        groups << SettingsGroup{
            QStringLiteral("Codex 重置日历"),
            {buttonRow(QStringLiteral("重置日历 · ORVANA"), QStringLiteral("查看 Codex 重置公告日历。"),
                       QStringLiteral("calendar"), QStringLiteral("打开日历"), SettingsButton::openResetCalendar)}};
    return groups;
}

QList<SettingsGroup> appearanceGroups(const SettingsState &state) {
    return {{QStringLiteral("状态栏外观"),
             {segmentRow(QStringLiteral("额度样式"), QStringLiteral("选择菜单栏额度指示器的呈现方式。"),
                         QStringLiteral("paintbrush"), batteryStyleSegments, state),
              segmentRow(QStringLiteral("身份标识"), QStringLiteral("标识随当前额度来源变化，可显示文字、图标或隐藏。"),
                         QStringLiteral("person.crop.circle"), identityStyleSegments, state)}}};
}

QList<SettingsGroup> aboutGroups(const SettingsState &state, bool hasOnboarding) {
    // The version follows the blank directly, so an empty version leaves the text ending in it.
    QList<SettingsGroup> groups{
        {AppIdentity::brandName(),
         {plainRow(AppIdentity::brandName(), QStringLiteral("Linux 工具箱 · 版本 ") + state.version,
                   QStringLiteral("hand.raised.fill")),
          buttonRow(QStringLiteral("检查更新"), QStringLiteral("查看当前版本与可用更新。"),
                    QStringLiteral("arrow.clockwise"), QStringLiteral("检查更新"), SettingsButton::checkUpdates)}}};
    if (hasOnboarding)
        groups << SettingsGroup{
            QStringLiteral("支持与帮助"),
            {buttonRow(QStringLiteral("欢迎与使用说明"),
                       QStringLiteral("重新查看") + AppIdentity::brandName() + QStringLiteral("的功能介绍。"),
                       QStringLiteral("info.circle"), QStringLiteral("查看引导"), SettingsButton::showOnboarding)}};
    return groups;
}

} // namespace

QList<SettingsGroup> groups(SettingsPage page, const SettingsState &state, bool hasOnboarding) {
    switch (page) {
    case SettingsPage::general:
        return generalGroups(state);
    case SettingsPage::sleep:
        return sleepGroups(state);
    case SettingsPage::quota:
        return quotaGroups(state);
    case SettingsPage::appearance:
        return appearanceGroups(state);
    case SettingsPage::about:
        return aboutGroups(state, hasOnboarding);
    case SettingsPage::scrollReversal:
    case SettingsPage::rightClickGesture:
    case SettingsPage::globalShortcut:
        return {};
    }
    return {};
}

QStringList segmentLabels(int tag) {
    switch (tag) {
    case displayModeSegments:
        return {QStringLiteral("灵动岛"), QStringLiteral("菜单栏")};
    case quotaProviderSegments:
        return {QStringLiteral("Codex"), QStringLiteral("Claude")};
    case batteryStyleSegments:
        return {QStringLiteral("原生电池"), QStringLiteral("数字徽章"), QStringLiteral("分段电池"),
                QStringLiteral("纯数字")};
    case identityStyleSegments:
        return {QStringLiteral("文字"), QStringLiteral("图标"), QStringLiteral("不显示")};
    case islandDualSegments:
        return {QStringLiteral("单个"), QStringLiteral("双持")};
    case islandDualLeftSegments:
        return {QStringLiteral("Codex 在左"), QStringLiteral("Claude 在左")};
    default:
        return {};
    }
}

int selectedSegment(int tag, const SettingsState &state) {
    int index = 0;
    switch (tag) {
    case displayModeSegments:
        index = state.displayModeIndex;
        break;
    case quotaProviderSegments:
        index = state.quotaProviderIndex;
        break;
    case batteryStyleSegments:
        index = state.batteryStyleIndex;
        break;
    case identityStyleSegments:
        index = state.identityStyleIndex;
        break;
    case islandDualSegments:
        index = state.islandDualIndex;
        break;
    case islandDualLeftSegments:
        index = state.islandDualLeftIndex;
        break;
    default:
        return 0;
    }
    return std::clamp(index, 0, int(segmentLabels(tag).size()) - 1);
}

void switchChanged(const SettingsActions &actions, int tag, bool on) {
    switch (tag) {
    case launchAtLoginSwitch:
        actions.setLaunchAtLogin(on);
        break;
    case resetCountdownSwitch:
        actions.setResetCountdown(on);
        break;
    case resetForecastSwitch:
        actions.setResetForecast(on);
        break;
    default:
        break;
    }
}

void segmentChosen(const SettingsActions &actions, int tag, int index) {
    switch (tag) {
    case displayModeSegments:
        actions.setDisplayMode(index);
        break;
    case quotaProviderSegments:
        actions.setQuotaProvider(index);
        break;
    case batteryStyleSegments:
        actions.setBatteryStyle(index);
        break;
    case identityStyleSegments:
        actions.setIdentityStyle(index);
        break;
    case islandDualSegments:
        actions.setIslandDual(index);
        break;
    case islandDualLeftSegments:
        actions.setIslandDualLeft(index);
        break;
    default:
        break;
    }
}

} // namespace SettingsPageLayout
