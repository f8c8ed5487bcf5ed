/*
 * Builds the island's user-facing strings without keeping any state. Functions that take an
 * AppLanguage choose between a Chinese and an English literal through AppLanguages::pick. The
 * others return fixed Chinese text. Some of them splice in the brand name from AppIdentity, or a
 * provider, ear title or display name that the caller supplies.
 */
#include "BrindleUI/Island/IslandTexts.h"

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Text/LanguagePick.h"

namespace IslandTexts {

using AppLanguages::pick;

// The brand name comes first, then a fixed suffix after a middle dot.
QString windowTitle() { return AppIdentity::brandName() + QStringLiteral(" · 灵动岛"); }

// Here the brand name sits between a fixed prefix and suffix, so the brand's position differs from
// windowTitle.
QString expandIsland() { return QStringLiteral("展开") + AppIdentity::brandName() + QStringLiteral("灵动岛"); }

// The caller passes the ear's finished title; only the fixed tail is appended.
QString expandQuotaAndTasks(const QString &earTitle) { return earTitle + QStringLiteral("，展开额度与任务"); }

QString noQuota(const QString &provider) { return provider + QStringLiteral(" 暂无额度"); }

QString swapSides() { return QStringLiteral("左右互换"); }

QString awake(AppLanguage language) { return pick(language, u"正在防睡眠", u"Awake"); }

QString quotaAccount(AppLanguage language) { return pick(language, u"额度账户", u"Quota account"); }

QString remainingQuota(AppLanguage language) { return pick(language, u"剩余额度", u"Remaining quota"); }

// fiveHour and weekly get their own wording. generic breaks out of the switch into the shared
// fallback below, which also catches any value outside the three enumerators, so the function
// always returns a text.
QString windowRemaining(StatusPanelQuotaWindowKind kind, AppLanguage language) {
    switch (kind) {
    case StatusPanelQuotaWindowKind::fiveHour:
        return pick(language, u"5小时剩余", u"5h left");
    case StatusPanelQuotaWindowKind::weekly:
        return pick(language, u"本周剩余", u"Week left");
    case StatusPanelQuotaWindowKind::generic:
        break;
    }
    return pick(language, u"额度剩余", u"Remaining");
}

// This has the same shape as windowRemaining: two named kinds, with generic and anything else
// falling through to the plain quota word.
QString windowShortName(StatusPanelQuotaWindowKind kind, AppLanguage language) {
    switch (kind) {
    case StatusPanelQuotaWindowKind::fiveHour:
        return pick(language, u"5小时", u"5h");
    case StatusPanelQuotaWindowKind::weekly:
        return pick(language, u"本周", u"Week");
    case StatusPanelQuotaWindowKind::generic:
        break;
    }
    return pick(language, u"额度", u"Quota");
}

QString noData() { return QStringLiteral("暂无数据"); }

QString refresh(AppLanguage language) { return pick(language, u"刷新", u"Refresh"); }

QString lastSuccessfulRead(AppLanguage language) {
    return pick(language, u"最近成功读取时间", u"Last successful read");
}

// The provider name leads and the picked literal carries the leading space, so a provider named P
// reads "P Tasks" in English.
QString tasksTitle(const QString &provider, AppLanguage language) {
    return provider + pick(language, u" 任务", u" Tasks");
}

QString open(AppLanguage language) { return pick(language, u"打开", u"Open"); }

// The order is the reverse of tasksTitle: the verb and its trailing space come first, then the
// provider.
QString openProvider(const QString &provider, AppLanguage language) {
    return pick(language, u"打开 ", u"Open ") + provider;
}

QString noCurrentTasks(AppLanguage language) { return pick(language, u"当前没有任务", u"No current tasks"); }

QString builtInDisplay() { return QStringLiteral("内置显示器"); }
QString unnamedDisplay() { return QStringLiteral("显示器"); }
QString automaticDisplay() { return QStringLiteral("自动（优先主显示器）"); }
QString primaryDisplaySuffix() { return QStringLiteral("（主显示器）"); }
QString chosenDisplay() { return QStringLiteral("所选显示器"); }
QString notConnectedSuffix() { return QStringLiteral("（未连接）"); }
QString displayDetail() { return QStringLiteral("选择灵动岛显示在哪块屏幕。"); }

// The borrowed display's name is inserted as given, between a fixed prefix and suffix.
QString borrowedDisplayDetail(const QString &borrowed) {
    return QStringLiteral("暂用") + borrowed + QStringLiteral("，重连后恢复。");
}

QString anyAvailableDisplay() { return QStringLiteral("可用屏幕"); }

} // namespace IslandTexts
