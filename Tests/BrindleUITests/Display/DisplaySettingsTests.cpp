/*
 * Tests pin down how DisplaySettings and four bookkeeping Setting instances read from and write to
 * an in-memory store. They cover fallbacks for absent or mismatched values, exact raw-value
 * matching for enum settings, and a one-time migration of the identity mode from a legacy key.
 * They also cover boolean coercion for the switches, normalising of the island display ID and
 * name, and JSON record documents that either round-trip or read as none. Each case builds a fresh
 * Fixture so no stored key leaks between cases. put seeds or removes a key before the read, and
 * describe labels the case in SCOPED_TRACE output.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/SessionLog/QuotaResetNotificationState.h"
#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleUI/Display/DisplaySettings.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using Key = DisplaySettings;

// Members are built in declaration order, so store exists before display and the bookkeeping
// settings bind to it. Every setting here shares that one store, so a write through a setting is
// visible through the store's own accessors. Each bookkeeping setting takes a store, a key, a none
// fallback and a pair of codecs.
struct Fixture {
    InMemorySettingsStore store;
    DisplaySettings display{store};
    // The bookkeeping kept beside the display settings, in the forms their owners keep them.
    Setting<std::optional<Date>> lastUpdateCheckSuccess{store, QStringLiteral("lastUpdateCheckSuccess"), std::nullopt,
                                                        SettingCodecs::optionalExactly<Date>(),
                                                        SettingCodecs::optionalAsItself<Date>()};
    Setting<std::optional<QString>> lastPromptedVersion{store, QStringLiteral("lastPromptedVersion"), std::nullopt,
                                                        SettingCodecs::nonEmptyText(),
                                                        SettingCodecs::optionalAsItself<QString>()};
    Setting<std::optional<QuotaResetNotificationState>> quotaResetState{
        store, QStringLiteral("quotaResetNotificationState"), std::nullopt,
        SettingCodecs::recordDocument<QuotaResetNotificationState>(),
        SettingCodecs::recordDocumentOrNone<QuotaResetNotificationState>()};
    Setting<std::optional<CodexResetCache>> resetCalendar{
        store, QStringLiteral("orvanaResetCalendarCache"), std::nullopt,
        SettingCodecs::recordDocument<CodexResetCache>(), SettingCodecs::recordDocumentOrNone<CodexResetCache>()};
};

// A value stored under a key before the read; none leaves the key absent.
using Stored = std::optional<SettingsValue>;

// Removing the key for none makes the absent case truly absent rather than holding some
// placeholder value, which is what the fallback rows in each table depend on.
void put(SettingsStore &store, const QString &key, const Stored &value) {
    if (value) {
        store.setValue(key, *value);
    } else {
        store.removeValue(key);
    }
}

// Only the if constexpr branch matching the held alternative is kept, so each type yields one
// label, and "?" covers any alternative not listed. Doubles go through std::to_string, so 0.5 is
// labelled "double 0.500000".
std::string describe(const Stored &value) {
    if (!value) return "absent";
    return std::visit(
        [](const auto &held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, bool>) return held ? "true" : "false";
            if constexpr (std::is_same_v<T, qint64>) return "integer " + std::to_string(held);
            if constexpr (std::is_same_v<T, double>) return "double " + std::to_string(held);
            if constexpr (std::is_same_v<T, QString>) return "text \"" + held.toStdString() + "\"";
            if constexpr (std::is_same_v<T, Date>) return "date";
            if constexpr (std::is_same_v<T, QByteArray>) return "data";
            if constexpr (std::is_same_v<T, QStringList>) return "list";
            return "?";
        },
        *value);
}

// The same identifier in lower and upper case; the upper-case form is the one the island display
// ID setting stores and returns.
const QString uuidLower = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
const QString uuidUpper = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

} // namespace

// Reading every setting from an empty store returns its fallback and writes nothing, which the
// empty key list confirms. Only migrateIdentityMode writes: with no legacy key it stores the raw
// value "text" under the new key alone.
TEST(DisplaySettingsTests, AnEmptyStoreReadsEveryFallBackAndStoresOnlyTheMigratedIdentity) {
    Fixture f;
    EXPECT_EQ(f.display.panelDisplayMode.value(), PanelDisplayMode::menuBar);
    EXPECT_EQ(f.display.batteryStyle.value(), BatteryStyle::native);
    EXPECT_FALSE(f.display.showsResetForecast.value());
    EXPECT_FALSE(f.display.showsResetCountdown.value());
    EXPECT_EQ(f.lastUpdateCheckSuccess.value(), std::nullopt);
    EXPECT_EQ(f.lastPromptedVersion.value(), std::nullopt);
    EXPECT_EQ(f.display.islandDisplayID.value(), std::nullopt);
    EXPECT_EQ(f.display.islandDisplayName.value(), std::nullopt);
    EXPECT_TRUE(f.store.keys().isEmpty());

    f.display.migrateIdentityMode();
    EXPECT_EQ(f.display.identityMode.value(), StatusIdentityMode::text);
    EXPECT_EQ(f.store.keys(), QStringList{Key::statusIdentityModeKey});
    EXPECT_EQ(f.store.string(Key::statusIdentityModeKey), QStringLiteral("text"));
}

// Only the exact string "island" selects the island. A different case, any other string, an
// integer or a list holding "island" all fall back to menuBar.
TEST(DisplaySettingsTests, PanelDisplayModeIsTheIslandOnlyForTheExactRawValue) {
    const std::vector<std::pair<Stored, PanelDisplayMode>> cases = {
        {std::nullopt, PanelDisplayMode::menuBar},
        {QStringLiteral("island"), PanelDisplayMode::island},
        {QStringLiteral("Island"), PanelDisplayMode::menuBar},
        {QStringLiteral("menuBar"), PanelDisplayMode::menuBar},
        {QStringLiteral("notch"), PanelDisplayMode::menuBar},
        {qint64(1), PanelDisplayMode::menuBar},
        {QStringList{QStringLiteral("island")}, PanelDisplayMode::menuBar},
    };
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(describe(stored));
        Fixture f;
        put(f.store, Key::panelDisplayModeKey, stored);
        EXPECT_EQ(f.display.panelDisplayMode.value(), expected);
    }
    Fixture f;
    f.display.panelDisplayMode.set(PanelDisplayMode::island);
    // Writes store the raw string of the case, "island" or "menuBar", which the string accessor
    // reads back.
    EXPECT_EQ(f.store.string(Key::panelDisplayModeKey), QStringLiteral("island"));
    f.display.panelDisplayMode.set(PanelDisplayMode::menuBar);
    EXPECT_EQ(f.store.string(Key::panelDisplayModeKey), QStringLiteral("menuBar"));
}

// As with the panel mode, matching is exact and case-sensitive. Empty text, an integer or a
// boolean falls back to native.
TEST(DisplaySettingsTests, BatteryStyleMatchesItsRawValueExactlyElseNative) {
    const std::vector<std::pair<Stored, BatteryStyle>> cases = {
        {std::nullopt, BatteryStyle::native},
        {QStringLiteral("segmented"), BatteryStyle::segmented},
        {QStringLiteral("Segmented"), BatteryStyle::native},
        {QStringLiteral("embedded"), BatteryStyle::embedded},
        {QStringLiteral("digits"), BatteryStyle::digits},
        {QStringLiteral(""), BatteryStyle::native},
        {qint64(2), BatteryStyle::native},
        {true, BatteryStyle::native},
    };
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(describe(stored));
        Fixture f;
        put(f.store, Key::batteryStyleKey, stored);
        EXPECT_EQ(f.display.batteryStyle.value(), expected);
    }
    Fixture f;
    // One Fixture is reused across the loop, so each set overwrites the previous style. The stored
    // string must equal toRawValue and read back as the same style.
    for (BatteryStyle style : BatteryStyles::allCases) {
        f.display.batteryStyle.set(style);
        EXPECT_EQ(f.store.string(Key::batteryStyleKey), BatteryStyles::toRawValue(style));
        EXPECT_EQ(f.display.batteryStyle.value(), style);
    }
}

// Migration reads the legacy key only as a real boolean. Only false maps to hidden, while true,
// integer 0, 0.0 and the text "NO" all give the text mode. The migrated mode is then written under
// the new key.
TEST(DisplaySettingsTests, IdentityModeMigratesOnlyATrueBooleanFromTheLegacyKey) {
    struct Case {
        Stored mode;   // under "statusIdentityMode"
        Stored legacy; // under "showsCodexLabel"
        StatusIdentityMode expected;
        // Compared through store.value, so the check also covers the variant type: for example an
        // integer 1 under the mode key must still be an integer afterwards, not rewritten as text.
        Stored storedAfter; // under "statusIdentityMode" after the read
    };
    const QString text = QStringLiteral("text");
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, StatusIdentityMode::text, text},
        {std::nullopt, false, StatusIdentityMode::hidden, QStringLiteral("hidden")},
        {std::nullopt, true, StatusIdentityMode::text, text},
        {std::nullopt, qint64(0), StatusIdentityMode::text, text},
        {std::nullopt, 0.0, StatusIdentityMode::text, text},
        {std::nullopt, QStringLiteral("NO"), StatusIdentityMode::text, text},
        // A stored mode wins over the legacy key and is never rewritten, even when unreadable.
        {QStringLiteral("logo"), false, StatusIdentityMode::logo, QStringLiteral("logo")},
        {QStringLiteral("hidden"), true, StatusIdentityMode::hidden, QStringLiteral("hidden")},
        {QStringLiteral("Logo"), false, StatusIdentityMode::text, QStringLiteral("Logo")},
        {qint64(1), false, StatusIdentityMode::text, qint64(1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + describe(c.mode) + ", legacy " + describe(c.legacy));
        Fixture f;
        put(f.store, Key::statusIdentityModeKey, c.mode);
        put(f.store, Key::showsCodexLabelKey, c.legacy);
        f.display.migrateIdentityMode();
        EXPECT_EQ(f.display.identityMode.value(), c.expected);
        EXPECT_EQ(f.store.value(Key::statusIdentityModeKey), c.storedAfter);
        // The legacy comparison includes absence, so migration must not create the legacy key
        // either.
        EXPECT_EQ(f.store.value(Key::showsCodexLabelKey), c.legacy); // the legacy key is left alone
    }
}

// The first migrate call writes "hidden" under the new key. A second call finds that key present
// and keeps it, even though the legacy key now holds true.
TEST(DisplaySettingsTests, IdentityModeMigrationRunsOnceAndWritingNeverTouchesTheLegacyKey) {
    Fixture f;
    f.store.setValue(Key::showsCodexLabelKey, false);
    f.display.migrateIdentityMode();
    EXPECT_EQ(f.display.identityMode.value(), StatusIdentityMode::hidden);
    // A later change of the legacy key no longer matters: the migrated value is read.
    f.store.setValue(Key::showsCodexLabelKey, true);
    f.display.migrateIdentityMode();
    EXPECT_EQ(f.display.identityMode.value(), StatusIdentityMode::hidden);

    f.display.identityMode.set(StatusIdentityMode::logo);
    EXPECT_EQ(f.store.string(Key::statusIdentityModeKey), QStringLiteral("logo"));
    EXPECT_EQ(f.store.boolean(Key::showsCodexLabelKey), true);
    EXPECT_EQ(f.display.identityMode.value(), StatusIdentityMode::logo);
}

// Numbers count as true when nonzero, including -3 and 0.5. The listed texts "YES", "true" and "
// 1" read true, while "NO", "0" and empty text read false. Dates and data read false, as does an
// absent key.
TEST(DisplaySettingsTests, SwitchesReadTheStoredBooleanOrANumberAndWriteBooleans) {
    const std::vector<std::pair<Stored, bool>> cases = {
        {std::nullopt, false},
        {true, true},
        {false, false},
        {qint64(1), true},
        {qint64(0), false},
        {qint64(-3), true},
        {0.5, true},
        {0.0, false},
        {QStringLiteral("YES"), true},
        {QStringLiteral("true"), true},
        {QStringLiteral(" 1"), true},
        {QStringLiteral("NO"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral(""), false},
        {Date{1000}, false},
        {QByteArray("1"), false},
    };
    // A pointer-to-member list runs the same table over both switches. Keys come from
    // setting.key(), so the table holds no key names.
    const std::vector<Setting<bool> DisplaySettings::*> switches = {&DisplaySettings::showsResetForecast,
                                                                    &DisplaySettings::showsResetCountdown};
    for (const auto member : switches) {
        for (const auto &[stored, expected] : cases) {
            Fixture f;
            const Setting<bool> &setting = f.display.*member;
            SCOPED_TRACE(setting.key().toStdString() + " holding " + describe(stored));
            put(f.store, setting.key(), stored);
            EXPECT_EQ(setting.value(), expected);
        }
    }

    Fixture f;
    f.display.showsResetForecast.set(true);
    f.display.showsResetCountdown.set(true);
    EXPECT_EQ(f.store.value(Key::showsResetForecastKey), Stored(true));
    // The countdown switch is stored under showsResetCountdownInStatusBarKey, and both writes are
    // real booleans rather than numbers.
    EXPECT_EQ(f.store.value(Key::showsResetCountdownInStatusBarKey), Stored(true));
}

// The stored date keeps its fractional seconds, and setting none removes the key instead of
// storing an empty value.
TEST(DisplaySettingsTests, UpdateCheckDatesReadOnlyDatesAndNoneRemovesThem) {
    Fixture f;
    const QString key = f.lastUpdateCheckSuccess.key();
    const Date success{1'700'000'000.5};
    f.lastUpdateCheckSuccess.set(success);
    EXPECT_EQ(f.store.date(key), success);
    EXPECT_EQ(f.lastUpdateCheckSuccess.value(), success);

    f.lastUpdateCheckSuccess.set(std::nullopt);
    EXPECT_FALSE(f.store.contains(key));
    EXPECT_EQ(f.lastUpdateCheckSuccess.value(), std::nullopt);

    // Only the Date alternative is read. A double of seconds or ISO-style text under the same key
    // reads as none.
    f.store.setValue(key, 1'600'000'000.0);
    EXPECT_EQ(f.lastUpdateCheckSuccess.value(), std::nullopt);
    f.store.setValue(key, QStringLiteral("2026-01-01T00:00:00Z"));
    EXPECT_EQ(f.lastUpdateCheckSuccess.value(), std::nullopt);
}

// Writing empty text stores it as-is, but the read turns empty text into none. An integer under
// the key also reads as none.
TEST(DisplaySettingsTests, LastPromptedVersionStoresAnyTextButReadsAnEmptyOneAsNone) {
    Fixture f;
    const QString key = f.lastPromptedVersion.key();
    f.lastPromptedVersion.set(QStringLiteral(""));
    EXPECT_EQ(f.store.string(key), QStringLiteral(""));
    EXPECT_EQ(f.lastPromptedVersion.value(), std::nullopt);

    f.lastPromptedVersion.set(QStringLiteral("1.4.0"));
    EXPECT_EQ(f.lastPromptedVersion.value(), QStringLiteral("1.4.0"));

    f.lastPromptedVersion.set(std::nullopt);
    EXPECT_FALSE(f.store.contains(key));

    f.store.setValue(key, qint64(140));
    EXPECT_EQ(f.lastPromptedVersion.value(), std::nullopt);
}

TEST(DisplaySettingsTests, IslandDisplayIDIsKeptAndReadInCanonicalUpperCase) {
    Fixture f;
    // Writing lower-case hex stores the upper-case form, and the read returns the same upper-case
    // form.
    f.display.islandDisplayID.set(uuidLower);
    EXPECT_EQ(f.store.string(Key::islandDisplayIDKey), uuidUpper);
    EXPECT_EQ(f.display.islandDisplayID.value(), uuidUpper);

    // Text that is not an identifier is not stored. The uuid written earlier is removed, so the
    // key is absent instead of keeping a stale display.
    f.display.islandDisplayID.set(QStringLiteral("eDP-1"));
    EXPECT_FALSE(f.store.contains(Key::islandDisplayIDKey));

    f.display.islandDisplayID.set(uuidUpper);
    f.display.islandDisplayID.set(std::nullopt);
    EXPECT_FALSE(f.store.contains(Key::islandDisplayIDKey));

    // Whatever case an older writer used, the canonical form is read.
    const std::vector<std::pair<Stored, std::optional<QString>>> cases = {
        {uuidLower, uuidUpper},
        {QStringLiteral("00000000-0000-0000-0000-000000000000"),
         QStringLiteral("00000000-0000-0000-0000-000000000000")},
        {QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"), std::nullopt},
        {QStringLiteral("3f2504e04f8911d39a0c0305e82c3301"), std::nullopt},
        {QStringLiteral(" 3f2504e0-4f89-11d3-9a0c-0305e82c3301"), std::nullopt},
        {QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c330g"), std::nullopt},
        {qint64(7), std::nullopt},
    };
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(describe(stored));
        // A separate Fixture g is used because f is still in scope, and each case needs an
        // untouched store.
        Fixture g;
        put(g.store, Key::islandDisplayIDKey, stored);
        EXPECT_EQ(g.display.islandDisplayID.value(), expected);
    }
}

// Writes trim leading and trailing whitespace, including a trailing newline, so the stored and
// read name is "Studio Display".
TEST(DisplaySettingsTests, IslandDisplayNameIsTrimmedAndBlanksRemoveIt) {
    Fixture f;
    f.display.islandDisplayName.set(QStringLiteral("  Studio Display\n"));
    EXPECT_EQ(f.store.string(Key::islandDisplayNameKey), QStringLiteral("Studio Display"));
    EXPECT_EQ(f.display.islandDisplayName.value(), QStringLiteral("Studio Display"));

    // A name that is all whitespace removes the key instead of storing an empty string.
    f.display.islandDisplayName.set(QStringLiteral(" \t\r\n "));
    EXPECT_FALSE(f.store.contains(Key::islandDisplayNameKey));

    f.display.islandDisplayName.set(QStringLiteral("DELL U2720Q"));
    f.display.islandDisplayName.set(std::nullopt);
    EXPECT_FALSE(f.store.contains(Key::islandDisplayNameKey));

    // Reads also trim, including the ideographic space U+3000 that an older writer might have
    // left. Whitespace-only text or a list reads as none.
    f.store.setValue(Key::islandDisplayNameKey, QStringLiteral("\u3000Built-in Display \n"));
    EXPECT_EQ(f.display.islandDisplayName.value(), QStringLiteral("Built-in Display"));
    f.store.setValue(Key::islandDisplayNameKey, QStringLiteral("  "));
    EXPECT_EQ(f.display.islandDisplayName.value(), std::nullopt);
    f.store.setValue(Key::islandDisplayNameKey, QStringList{QStringLiteral("eDP-1")});
    EXPECT_EQ(f.display.islandDisplayName.value(), std::nullopt);
}

// The state is stored as data bytes that QuotaResetNotificationState::decode turns back into an
// equal state, and the setting reads it back unchanged.
TEST(DisplaySettingsTests, ResetNotifierStateIsStoredAsItsJsonDocument) {
    Fixture f;
    const QuotaResetNotificationState state{Date::fromSecondsSince2001(790'000'000.25), true, 18000};
    f.quotaResetState.set(state);
    const std::optional<QByteArray> data = f.store.data(f.quotaResetState.key());
    ASSERT_TRUE(data);
    EXPECT_EQ(QuotaResetNotificationState::decode(*data), state);
    // The date is encoded as seconds since 2001 with its fraction kept, so 790000000.25 appears
    // literally in the JSON. The failure message prints the bytes.
    EXPECT_TRUE(data->contains("790000000.25")) << data->toStdString(); // seconds since 2001
    EXPECT_EQ(f.quotaResetState.value(), state);

    f.quotaResetState.set(std::nullopt);
    EXPECT_FALSE(f.store.contains(f.quotaResetState.key()));
}

// The unreadable inputs are truncated JSON, a JSON array, empty data, valid JSON held as text
// rather than data, and a boolean. Each reads as none for both record settings.
TEST(DisplaySettingsTests, UnreadableRecordsReadAsNoneAndStayUntilTheNextWrite) {
    const std::vector<SettingsValue> unreadable = {QByteArray("{\"isArmed\":"), QByteArray("[]"), QByteArray(),
                                                   QStringLiteral("{\"isArmed\":true}"), true};
    for (const SettingsValue &stored : unreadable) {
        SCOPED_TRACE(describe(stored));
        Fixture f;
        f.store.setValue(f.quotaResetState.key(), stored);
        f.store.setValue(f.resetCalendar.key(), stored);
        EXPECT_EQ(f.quotaResetState.value(), std::nullopt);
        EXPECT_EQ(f.resetCalendar.value(), std::nullopt);
        // A failed read leaves the stored value untouched; only a later write replaces it.
        EXPECT_EQ(f.store.value(f.quotaResetState.key()), Stored(stored));
        EXPECT_EQ(f.store.value(f.resetCalendar.key()), Stored(stored));

        // A state with no date and no third value still writes and reads back equal, replacing the
        // unreadable bytes.
        f.quotaResetState.set(QuotaResetNotificationState{std::nullopt, false, std::nullopt});
        EXPECT_EQ(f.quotaResetState.value(), (QuotaResetNotificationState{std::nullopt, false, std::nullopt}));
    }
}

// A populated cache round-trips through its JSON document with every field intact, including the
// quoted etag text and the set of seen notice keys.
TEST(DisplaySettingsTests, ResetCalendarCacheRoundTripsAndAnUnstorableOneRemovesTheKey) {
    CodexResetCache cache;
    cache.feed.timezone = QStringLiteral("Asia/Shanghai");
    cache.feed.historyFrom = Date::fromSecondsSince2001(780'000'000);
    cache.etag = QStringLiteral("\"abc\"");
    cache.receivedAt = Date::fromSecondsSince2001(790'000'000);
    cache.seenNoticeKeys = {QStringLiteral("reset-1:confirmed")};

    Fixture f;
    f.resetCalendar.set(cache);
    ASSERT_TRUE(f.store.data(f.resetCalendar.key()));
    EXPECT_EQ(f.resetCalendar.value(), cache);

    CodexResetCache unstorable = cache;
    // A NaN date cannot be encoded. Setting a cache with one removes the key, so the earlier good
    // cache does not linger.
    unstorable.receivedAt = Date{std::numeric_limits<double>::quiet_NaN()};
    f.resetCalendar.set(unstorable);
    EXPECT_FALSE(f.store.contains(f.resetCalendar.key()));

    f.resetCalendar.set(cache);
    // Setting none after a stored cache removes the key, as it does for the other optional
    // records.
    f.resetCalendar.set(std::nullopt);
    EXPECT_FALSE(f.store.contains(f.resetCalendar.key()));
}
