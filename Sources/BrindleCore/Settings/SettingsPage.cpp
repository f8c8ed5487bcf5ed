#include "BrindleCore/Settings/SettingsPage.h"

#include "BrindleCore/Settings/SettingsTexts.h"

namespace SettingsPages {

int rawValue(SettingsPage page) { return static_cast<int>(page); }

std::optional<SettingsPage> fromRawValue(qint64 raw) {
    if (raw < 0 || raw > 7) return std::nullopt;
    return static_cast<SettingsPage>(raw);
}

QString title(SettingsPage page) { return SettingsTexts::pageTitle(page); }

QString symbol(SettingsPage page) {
    switch (page) {
    case SettingsPage::general:
        return QStringLiteral("gearshape");
    case SettingsPage::scrollReversal:
        return QStringLiteral("computermouse");
    case SettingsPage::rightClickGesture:
        return QStringLiteral("hand.draw");
    case SettingsPage::globalShortcut:
        return QStringLiteral("keyboard");
    case SettingsPage::sleep:
        return QStringLiteral("moon");
    case SettingsPage::quota:
        return QStringLiteral("chart.pie");
    case SettingsPage::appearance:
        return QStringLiteral("paintbrush");
    case SettingsPage::about:
        return QStringLiteral("info.circle");
    }
    return {};
}

QString section(SettingsPage page) { return SettingsTexts::pageSection(page); }

std::unique_ptr<Setting<SettingsPage>> selectedPageSetting(SettingsStore &defaults) {
    return std::make_unique<Setting<SettingsPage>>(
        defaults, selectedPageKey, SettingsPage::general,
        [](const SettingsValue &stored) -> std::optional<SettingsPage> {
            const qint64 *raw = std::get_if<qint64>(&stored);
            return raw ? fromRawValue(*raw) : std::nullopt;
        },
        [](const SettingsPage &page) {
            return std::optional<SettingsValue>(std::in_place, std::in_place_type<qint64>, rawValue(page));
        });
}

} // namespace SettingsPages
