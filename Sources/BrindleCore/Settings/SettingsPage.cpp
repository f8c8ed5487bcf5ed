/*
 * Gives each settings page its raw value, sidebar title, symbol and section, and builds the
 * setting that remembers the last page shown. The raw values are the enumeration's own numbers, 0
 * to 7, which is what the store keeps.
 */
#include "BrindleCore/Settings/SettingsPage.h"

#include "BrindleCore/Settings/SettingsTexts.h"

namespace SettingsPages {

int rawValue(SettingsPage page) { return static_cast<int>(page); }

std::optional<SettingsPage> fromRawValue(qint64 raw) {
    // The upper bound is about's raw value, so a stored 8 or -1 gives none, and the selected-page
    // setting then reads as general.
    if (raw < 0 || raw > 7) return std::nullopt;
    return static_cast<SettingsPage>(raw);
}

QString title(SettingsPage page) { return SettingsTexts::pageTitle(page); }

Symbol symbol(SettingsPage page) {
    switch (page) {
    case SettingsPage::general:
        return Symbol::gear;
    case SettingsPage::scrollReversal:
        return Symbol::computerMouse;
    case SettingsPage::rightClickGesture:
        return Symbol::handDraw;
    case SettingsPage::globalShortcut:
        return Symbol::keyboard;
    case SettingsPage::sleep:
        return Symbol::moonZzz;
    case SettingsPage::quota:
        return Symbol::chartPie;
    case SettingsPage::appearance:
        return Symbol::paintbrush;
    case SettingsPage::about:
        return Symbol::infoCircle;
    }
    // Reached only for a value outside the eight enumerators, such as one cast from an
    // out-of-range integer.
    return Symbol::gear;
}

QString section(SettingsPage page) { return SettingsTexts::pageSection(page); }

std::unique_ptr<Setting<SettingsPage>> selectedPageSetting(SettingsStore &defaults) {
    return std::make_unique<Setting<SettingsPage>>(
        defaults, selectedPageKey, SettingsPage::general,
        [](const SettingsValue &stored) -> std::optional<SettingsPage> {
            // Only a stored qint64 is accepted. Text, a boolean or any other type reads as none,
            // so the setting falls back to general.
            const qint64 *raw = std::get_if<qint64>(&stored);
            return raw ? fromRawValue(*raw) : std::nullopt;
        },
        [](const SettingsPage &page) {
            // Written as qint64 so that the decoder's `get_if<qint64>` finds it on the next read.
            return std::optional<SettingsValue>(std::in_place, std::in_place_type<qint64>, rawValue(page));
        });
}

} // namespace SettingsPages
