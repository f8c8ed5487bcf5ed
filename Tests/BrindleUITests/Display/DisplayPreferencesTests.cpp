/*
 * Tests DisplayPreferences over an in-memory settings store. Each getter is fed every kind of
 * stored value through put and must give its typed value or fall back, and each setter's stored
 * form is checked by reading the store directly. Reads leave the store alone except for the
 * identity-mode migration, which writes the resolved mode once, and unreadable records stay until
 * the next write. Every case builds a fresh Fixture so no value carries over between cases.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Display/DisplayPreferences.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using Key = DisplayPreferences;

// The store is declared first because preferences is built from it.
struct Fixture {
    InMemorySettingsStore store;
    DisplayPreferences preferences{store};
};

// A value stored under a key before the read; none leaves the key absent.
using Stored = std::optional<SettingsValue>;

void put(SettingsStore &store, const QString &key, const Stored &value) {
    if (value) {
        store.setValue(key, *value);
    } else {
        store.removeValue(key);
    }
}

// Labels a stored value for SCOPED_TRACE; the if constexpr chain keeps only the branch matching
// the variant's held type, so each held type returns its own label.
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

// The same identifier in lower and upper case; the upper form is the canonical one the preferences
// store and return.
const QString uuidLower = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
const QString uuidUpper = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

} // namespace

// Every getter except identityMode reads without writing, so the store is still empty here.
TEST(DisplayPreferencesTests, AnEmptyStoreReadsEveryFallBackAndStoresOnlyTheMigratedIdentity) {
    Fixture f;
    EXPECT_EQ(f.preferences.panelDisplayMode(), PanelDisplayMode::menuBar);
    EXPECT_EQ(f.preferences.batteryStyle(), BatteryStyle::native);
    EXPECT_FALSE(f.preferences.showsResetForecast());
    EXPECT_FALSE(f.preferences.showsResetCountdownInStatusBar());
    EXPECT_FALSE(f.preferences.hasShownAutoRefreshNotice());
    EXPECT_EQ(f.preferences.lastUpdateCheckSuccess(), std::nullopt);
    EXPECT_EQ(f.preferences.lastUpdateCheckFailure(), std::nullopt);
    EXPECT_EQ(f.preferences.lastPromptedVersion(), std::nullopt);
    EXPECT_EQ(f.preferences.islandDisplayID(), std::nullopt);
    EXPECT_EQ(f.preferences.islandDisplayName(), std::nullopt);
    EXPECT_TRUE(f.store.keys().isEmpty());

    // identityMode resolves its default and writes it, leaving text as the only stored key.
    EXPECT_EQ(f.preferences.identityMode(), StatusIdentityMode::text);
    EXPECT_EQ(f.store.keys(), QStringList{Key::statusIdentityModeKey});
    EXPECT_EQ(f.store.string(Key::statusIdentityModeKey), QStringLiteral("text"));
}

TEST(DisplayPreferencesTests, PanelDisplayModeIsTheIslandOnlyForTheExactRawValue) {
    // Only the exact string island selects the island; other letter case, other strings, a number
    // or a list holding island all fall back to menuBar.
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
        EXPECT_EQ(f.preferences.panelDisplayMode(), expected);
    }
    Fixture f;
    // Setters store the raw string of the mode, so each later setter overwrites the key.
    f.preferences.setPanelDisplayMode(PanelDisplayMode::island);
    EXPECT_EQ(f.store.string(Key::panelDisplayModeKey), QStringLiteral("island"));
    f.preferences.setPanelDisplayMode(PanelDisplayMode::menuBar);
    EXPECT_EQ(f.store.string(Key::panelDisplayModeKey), QStringLiteral("menuBar"));
}

TEST(DisplayPreferencesTests, BatteryStyleMatchesItsRawValueExactlyElseNative) {
    // Only an exact raw value selects a style; wrong case, empty text, a number or a boolean fall
    // back to native.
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
        EXPECT_EQ(f.preferences.batteryStyle(), expected);
    }
    Fixture f;
    // Writing each style in turn overwrites the key with its raw value, and the getter reads the
    // same style back.
    for (BatteryStyle style : BatteryStyles::allCases) {
        f.preferences.setBatteryStyle(style);
        EXPECT_EQ(f.store.string(Key::batteryStyleKey), BatteryStyles::toRawValue(style));
        EXPECT_EQ(f.preferences.batteryStyle(), style);
    }
}

TEST(DisplayPreferencesTests, IdentityModeMigratesOnlyATrueBooleanFromTheLegacyKey) {
    struct Case {
        Stored mode;   // under "statusIdentityMode"
        Stored legacy; // under "showsCodexLabel"
        StatusIdentityMode expected;
        Stored storedAfter; // under "statusIdentityMode" after the read
    };
    const QString text = QStringLiteral("text");
    // With no stored mode only a boolean false under the legacy key gives hidden; true, integer 0,
    // 0.0 or the text NO give text. The resolved mode is then stored.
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
    // The legacy key is written second; since put only touches its own key, both keys hold exactly
    // the case's values before the read.
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + describe(c.mode) + ", legacy " + describe(c.legacy));
        Fixture f;
        put(f.store, Key::statusIdentityModeKey, c.mode);
        put(f.store, Key::showsCodexLabelKey, c.legacy);
        EXPECT_EQ(f.preferences.identityMode(), c.expected);
        EXPECT_EQ(f.store.value(Key::statusIdentityModeKey), c.storedAfter);
        EXPECT_EQ(f.store.value(Key::showsCodexLabelKey), c.legacy); // the legacy key is left alone
    }
}

TEST(DisplayPreferencesTests, IdentityModeMigrationRunsOnceAndWritingNeverTouchesTheLegacyKey) {
    Fixture f;
    // The first read migrates false to hidden and stores it under the new key.
    f.store.setValue(Key::showsCodexLabelKey, false);
    EXPECT_EQ(f.preferences.identityMode(), StatusIdentityMode::hidden);
    // A later change of the legacy key no longer matters: the migrated value is read.
    f.store.setValue(Key::showsCodexLabelKey, true);
    EXPECT_EQ(f.preferences.identityMode(), StatusIdentityMode::hidden);

    // Writing a mode touches only the new key; the legacy key keeps the true set above.
    f.preferences.setIdentityMode(StatusIdentityMode::logo);
    EXPECT_EQ(f.store.string(Key::statusIdentityModeKey), QStringLiteral("logo"));
    EXPECT_EQ(f.store.boolean(Key::showsCodexLabelKey), true);
    EXPECT_EQ(f.preferences.identityMode(), StatusIdentityMode::logo);
}

TEST(DisplayPreferencesTests, SwitchesReadTheStoredBooleanOrANumberAndWriteBooleans) {
    // A switch reads true for boolean true, any non-zero integer or double, and the texts YES,
    // true and " 1"; it reads false for NO, 0, empty text, a date, data and an absent key.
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
    // Member-function pointers let the same value table run against all three switches.
    const std::vector<std::pair<QString, bool (DisplayPreferences::*)() const>> switches = {
        {Key::showsResetForecastKey, &DisplayPreferences::showsResetForecast},
        {Key::showsResetCountdownInStatusBarKey, &DisplayPreferences::showsResetCountdownInStatusBar},
        {Key::hasShownAutoRefreshNoticeKey, &DisplayPreferences::hasShownAutoRefreshNotice},
    };
    for (const auto &[key, getter] : switches) {
        for (const auto &[stored, expected] : cases) {
            SCOPED_TRACE(key.toStdString() + " holding " + describe(stored));
            Fixture f;
            put(f.store, key, stored);
            EXPECT_EQ((f.preferences.*getter)(), expected);
        }
    }

    Fixture f;
    // Setters store real booleans, including false, rather than removing the key.
    f.preferences.setShowsResetForecast(true);
    f.preferences.setShowsResetCountdownInStatusBar(true);
    f.preferences.setHasShownAutoRefreshNotice(false);
    EXPECT_EQ(f.store.value(Key::showsResetForecastKey), Stored(true));
    EXPECT_EQ(f.store.value(Key::showsResetCountdownInStatusBarKey), Stored(true));
    EXPECT_EQ(f.store.value(Key::hasShownAutoRefreshNoticeKey), Stored(false));
}

TEST(DisplayPreferencesTests, UpdateCheckDatesReadOnlyDatesAndNoneRemovesThem) {
    Fixture f;
    // A fractional second survives the store, so dates round-trip exactly.
    const Date success{1'700'000'000.5};
    f.preferences.setLastUpdateCheckSuccess(success);
    f.preferences.setLastUpdateCheckFailure(Date{1'600'000'000});
    EXPECT_EQ(f.store.date(Key::lastUpdateCheckSuccessKey), success);
    EXPECT_EQ(f.preferences.lastUpdateCheckSuccess(), success);
    EXPECT_EQ(f.preferences.lastUpdateCheckFailure(), Date{1'600'000'000});

    // Setting none removes the key rather than storing an empty value.
    f.preferences.setLastUpdateCheckSuccess(std::nullopt);
    EXPECT_FALSE(f.store.contains(Key::lastUpdateCheckSuccessKey));
    EXPECT_EQ(f.preferences.lastUpdateCheckSuccess(), std::nullopt);

    // Only a stored date reads as a date: a double of the same seconds or date-like text reads as
    // none.
    f.store.setValue(Key::lastUpdateCheckFailureKey, 1'600'000'000.0);
    EXPECT_EQ(f.preferences.lastUpdateCheckFailure(), std::nullopt);
    f.store.setValue(Key::lastUpdateCheckFailureKey, QStringLiteral("2026-01-01T00:00:00Z"));
    EXPECT_EQ(f.preferences.lastUpdateCheckFailure(), std::nullopt);
}

TEST(DisplayPreferencesTests, LastPromptedVersionStoresAnyTextButReadsAnEmptyOneAsNone) {
    Fixture f;
    // Empty text is stored as is but reads as none, so an empty version never counts as prompted.
    f.preferences.setLastPromptedVersion(QStringLiteral(""));
    EXPECT_EQ(f.store.string(Key::lastPromptedVersionKey), QStringLiteral(""));
    EXPECT_EQ(f.preferences.lastPromptedVersion(), std::nullopt);

    f.preferences.setLastPromptedVersion(QStringLiteral("1.4.0"));
    EXPECT_EQ(f.preferences.lastPromptedVersion(), QStringLiteral("1.4.0"));

    f.preferences.setLastPromptedVersion(std::nullopt);
    EXPECT_FALSE(f.store.contains(Key::lastPromptedVersionKey));

    // A number under the key reads as none, since only text is accepted.
    f.store.setValue(Key::lastPromptedVersionKey, qint64(140));
    EXPECT_EQ(f.preferences.lastPromptedVersion(), std::nullopt);
}

TEST(DisplayPreferencesTests, IslandDisplayIDIsKeptAndReadInCanonicalUpperCase) {
    Fixture f;
    // The identifier is stored in upper case, and the getter returns that form.
    f.preferences.setIslandDisplayID(uuidLower);
    EXPECT_EQ(f.store.string(Key::islandDisplayIDKey), uuidUpper);
    EXPECT_EQ(f.preferences.islandDisplayID(), uuidUpper);

    // Anything that is not a hyphenated identifier is refused, and the key is removed even though
    // a valid value was stored before.
    f.preferences.setIslandDisplayID(QStringLiteral("eDP-1"));
    EXPECT_FALSE(f.store.contains(Key::islandDisplayIDKey));

    f.preferences.setIslandDisplayID(uuidUpper);
    f.preferences.setIslandDisplayID(std::nullopt);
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
        Fixture g;
        put(g.store, Key::islandDisplayIDKey, stored);
        EXPECT_EQ(g.preferences.islandDisplayID(), expected);
    }
}

TEST(DisplayPreferencesTests, IslandDisplayNameIsTrimmedAndBlanksRemoveIt) {
    Fixture f;
    // Whitespace is trimmed before storing, so the stored and returned name are the same.
    f.preferences.setIslandDisplayName(QStringLiteral("  Studio Display\n"));
    EXPECT_EQ(f.store.string(Key::islandDisplayNameKey), QStringLiteral("Studio Display"));
    EXPECT_EQ(f.preferences.islandDisplayName(), QStringLiteral("Studio Display"));

    // A name that is only whitespace removes the key instead of storing an empty name.
    f.preferences.setIslandDisplayName(QStringLiteral(" \t\r\n "));
    EXPECT_FALSE(f.store.contains(Key::islandDisplayNameKey));

    f.preferences.setIslandDisplayName(QStringLiteral("DELL U2720Q"));
    f.preferences.setIslandDisplayName(std::nullopt);
    EXPECT_FALSE(f.store.contains(Key::islandDisplayNameKey));

    // Reading trims again, including the ideographic space U+3000, so values from other writers
    // are cleaned; a blank string or a list reads as none.
    f.store.setValue(Key::islandDisplayNameKey, QStringLiteral("\u3000Built-in Display \n"));
    EXPECT_EQ(f.preferences.islandDisplayName(), QStringLiteral("Built-in Display"));
    f.store.setValue(Key::islandDisplayNameKey, QStringLiteral("  "));
    EXPECT_EQ(f.preferences.islandDisplayName(), std::nullopt);
    f.store.setValue(Key::islandDisplayNameKey, QStringList{QStringLiteral("eDP-1")});
    EXPECT_EQ(f.preferences.islandDisplayName(), std::nullopt);
}

TEST(DisplayPreferencesTests, ResetNotifierStateIsStoredAsItsJsonDocument) {
    Fixture f;
    // Built with seconds since 2001, the time base the stored JSON uses.
    const QuotaResetNotificationState state{Date::fromSecondsSince2001(790'000'000.25), true, 18000};
    f.preferences.setQuotaResetNotificationState(state);
    const std::optional<QByteArray> data = f.store.data(Key::quotaResetNotificationStateKey);
    ASSERT_TRUE(data);
    EXPECT_EQ(QuotaResetNotificationState::decode(*data), state);
    // The contains check shows the date is written as seconds since 2001 with its fraction, not as
    // seconds since 1970.
    EXPECT_TRUE(data->contains("790000000.25")) << data->toStdString(); // seconds since 2001
    EXPECT_EQ(f.preferences.quotaResetNotificationState(), state);

    f.preferences.setQuotaResetNotificationState(std::nullopt);
    EXPECT_FALSE(f.store.contains(Key::quotaResetNotificationStateKey));
}

TEST(DisplayPreferencesTests, UnreadableRecordsReadAsNoneAndStayUntilTheNextWrite) {
    // Truncated JSON, an array, empty data, valid JSON held as text, and a boolean are all
    // unreadable for both records.
    const std::vector<SettingsValue> unreadable = {QByteArray("{\"isArmed\":"), QByteArray("[]"), QByteArray(),
                                                   QStringLiteral("{\"isArmed\":true}"), true};
    for (const SettingsValue &stored : unreadable) {
        SCOPED_TRACE(describe(stored));
        Fixture f;
        f.store.setValue(Key::quotaResetNotificationStateKey, stored);
        f.store.setValue(Key::resetCalendarCacheKey, stored);
        EXPECT_EQ(f.preferences.quotaResetNotificationState(), std::nullopt);
        EXPECT_EQ(f.preferences.resetCalendarCache(), std::nullopt);
        // A failed read leaves the stored value untouched, so nothing is lost until a setter
        // writes.
        EXPECT_EQ(f.store.value(Key::quotaResetNotificationStateKey), Stored(stored));
        EXPECT_EQ(f.store.value(Key::resetCalendarCacheKey), Stored(stored));

        // The next write replaces the unreadable record, and a state with every optional empty
        // reads back equal.
        f.preferences.setQuotaResetNotificationState(QuotaResetNotificationState{std::nullopt, false, std::nullopt});
        EXPECT_EQ(f.preferences.quotaResetNotificationState(),
                  (QuotaResetNotificationState{std::nullopt, false, std::nullopt}));
    }
}

TEST(DisplayPreferencesTests, ResetCalendarCacheRoundTripsAndAnUnstorableOneRemovesTheKey) {
    CodexResetCache cache;
    cache.feed.timezone = QStringLiteral("Asia/Shanghai");
    cache.feed.historyFrom = Date::fromSecondsSince2001(780'000'000);
    cache.etag = QStringLiteral("\"abc\"");
    cache.receivedAt = Date::fromSecondsSince2001(790'000'000);
    cache.seenNoticeKeys = {QStringLiteral("reset-1:confirmed")};

    Fixture f;
    // The cache is stored as data and reads back equal, including its timezone, dates, etag and
    // seen notice keys.
    f.preferences.setResetCalendarCache(cache);
    ASSERT_TRUE(f.store.data(Key::resetCalendarCacheKey));
    EXPECT_EQ(f.preferences.resetCalendarCache(), cache);

    CodexResetCache unstorable = cache;
    // A NaN date cannot be encoded, so the setter removes the key rather than keep the older
    // cache.
    unstorable.receivedAt = Date{std::numeric_limits<double>::quiet_NaN()};
    f.preferences.setResetCalendarCache(unstorable);
    EXPECT_FALSE(f.store.contains(Key::resetCalendarCacheKey));

    f.preferences.setResetCalendarCache(cache);
    // Setting none after a valid cache also removes the key.
    f.preferences.setResetCalendarCache(std::nullopt);
    EXPECT_FALSE(f.store.contains(Key::resetCalendarCacheKey));
}
