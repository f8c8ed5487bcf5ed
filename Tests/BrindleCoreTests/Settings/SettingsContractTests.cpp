#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Settings/SettingsPage.h"

#include <gtest/gtest.h>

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
