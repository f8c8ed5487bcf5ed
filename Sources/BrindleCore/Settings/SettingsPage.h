#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Settings/Setting.h"
#include "BrindleCore/Text/Symbol.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>

// The settings window's pages, by their stored raw values.
enum class SettingsPage {
    general = 0,
    scrollReversal = 1,
    rightClickGesture = 2,
    globalShortcut = 3,
    sleep = 4,
    quota = 5,
    appearance = 6,
    about = 7,
};

namespace SettingsPages {

// The page last chosen, kept across restarts.
inline const QString selectedPageKey = QStringLiteral("settingsSelectedPage");

inline constexpr std::array<SettingsPage, 8> allCases{
    SettingsPage::general, SettingsPage::scrollReversal, SettingsPage::rightClickGesture, SettingsPage::globalShortcut,
    SettingsPage::sleep,   SettingsPage::quota,          SettingsPage::appearance,        SettingsPage::about};

int rawValue(SettingsPage page);
// None outside 0...7.
std::optional<SettingsPage> fromRawValue(qint64 raw);
// The sidebar row's, the page's and the window's title.
QString title(SettingsPage page);
// The sidebar row's symbol.
Symbol symbol(SettingsPage page);
// The sidebar section the page is listed under; empty for the first row, which stands alone.
QString section(SettingsPage page);
// The page the settings window last showed, kept as its raw value; absent, mistyped or out of
// range reads as general.
std::unique_ptr<Setting<SettingsPage>> selectedPageSetting(SettingsStore &defaults);

} // namespace SettingsPages
