#pragma once

#include "BrindleCore/Panel/StatusPanelQuotaWindowKind.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// The island's own texts, in the interface language where the island follows it; the collapsed
// band, its window and the display picker speak Chinese only. Plain text.
namespace IslandTexts {

QString windowTitle();
// The collapsed band.
QString expandIsland();
QString expandQuotaAndTasks(const QString &earTitle);
QString noQuota(const QString &provider); // "Codex 暂无额度"
QString swapSides();

// The open card's header and quota column.
QString awake(AppLanguage language);
QString quotaAccount(AppLanguage language);
QString remainingQuota(AppLanguage language);
// What a ring says under its percentage ("5小时剩余").
QString windowRemaining(StatusPanelQuotaWindowKind kind, AppLanguage language);
// The window's short name in front of its reset line ("5小时").
QString windowShortName(StatusPanelQuotaWindowKind kind, AppLanguage language);
QString noData(); // the rings' accessible text without any window
QString refresh(AppLanguage language);
QString lastSuccessfulRead(AppLanguage language);

// The task list's header.
QString tasksTitle(const QString &provider, AppLanguage language); // "Codex 任务"
QString open(AppLanguage language);
QString openProvider(const QString &provider, AppLanguage language);
QString noCurrentTasks(AppLanguage language);

// The display picker.
QString builtInDisplay();
QString unnamedDisplay();
QString automaticDisplay();
QString primaryDisplaySuffix();
QString chosenDisplay();
QString notConnectedSuffix();
QString displayDetail();
// The chosen display is away: the island borrows another until it is back.
QString borrowedDisplayDetail(const QString &borrowed);
QString anyAvailableDisplay();

} // namespace IslandTexts
