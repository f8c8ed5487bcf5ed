/*
 * Checks that each settings page maps to a raw integer from 0 to 7 and back, and that the stored
 * page setting reads a missing, out-of-range or non-integer value as the general page.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Settings/SettingsPage.h"

#include <gtest/gtest.h>

TEST(SettingsPageTests, RawValuesAndTheStoredPage) {
    for (int raw = 0; raw < 8; ++raw)
        EXPECT_EQ(SettingsPages::rawValue(*SettingsPages::fromRawValue(raw)), raw);
    EXPECT_EQ(SettingsPages::fromRawValue(8), std::nullopt);
    EXPECT_EQ(SettingsPages::fromRawValue(-1), std::nullopt);

    InMemorySettingsStore defaults;
    const auto stored = SettingsPages::selectedPageSetting(defaults);
    EXPECT_EQ(stored->value(), SettingsPage::general) << "absent";
    const struct {
        SettingsValue value;
        SettingsPage page;
    } cases[] = {
        {qint64(5), SettingsPage::quota},
        {qint64(9), SettingsPage::general},
        {qint64(-2), SettingsPage::general},
        {QStringLiteral("5"), SettingsPage::general},
    };
    // Each case overwrites the key the setting reads, so every read reflects that case alone; the
    // text "5" is not taken as the integer 5.
    for (const auto &c : cases) {
        defaults.setValue(SettingsPages::selectedPageKey, c.value);
        EXPECT_EQ(stored->value(), c.page);
    }
    stored->set(SettingsPage::about);
    EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), 7);
}
