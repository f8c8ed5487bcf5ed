#pragma once

#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// The tray item's help and its menu. The menu's titles are the same in both languages.
namespace StatusMenuTexts {
QString statusItemHelp(AppLanguage language);
QString settings(); // "设置…"
QString quit();     // "退出" and the brand name
} // namespace StatusMenuTexts
