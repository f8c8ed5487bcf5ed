/*
 * Checks how MouseGesturePreferences reads and writes the gesture switch and the excluded
 * application list in a settings store. On first read, load decides the switch and stores it, but
 * it does not store the default exclusions. When save writes a new list, it first moves an
 * unreadable stored list aside under a key ending in .unreadable. exclude keys entries by trimmed,
 * case-insensitive id and keeps the list sorted by name. allows answers for an optional
 * application id using both the switch and the list.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"

#include <gtest/gtest.h>

namespace {
// Collects the entry names in list order, so orderings can be compared.
QStringList names(const MouseGesturePreferences &preferences) {
    QStringList list;
    for (const auto &entry : preferences.excludedApplications)
        list.append(entry.name);
    return list;
}
} // namespace

TEST(MouseGesturePreferencesTests, FirstReadDecidesAndStoresTheSwitch) {
    InMemorySettingsStore empty;
    // With nothing stored, the switch comes out off and false is written. The default exclusions
    // are returned but not stored.
    const auto fresh = MouseGesturePreferences::load(empty);
    EXPECT_FALSE(fresh.isEnabled);
    EXPECT_EQ(empty.boolean("mouseGesturesEnabled"), false);
    EXPECT_EQ(fresh.excludedApplications, MouseGesturePreferences::defaultExclusions());
    EXPECT_EQ(fresh.excludedApplications, (QList<MouseGestureExcludedApplication>{{"org.blender.Blender", "Blender"}}))
        << "one application, one entry";
    EXPECT_FALSE(empty.contains("mouseGestureExcludedApplications"));

    // A stored rule list with no stored switch turns the switch on and stores true.
    InMemorySettingsStore upgrading;
    upgrading.setValue("mouseGestureRules", QByteArray("[]"));
    EXPECT_TRUE(MouseGesturePreferences::load(upgrading).isEnabled);
    EXPECT_EQ(upgrading.boolean("mouseGesturesEnabled"), true);

    InMemorySettingsStore typed;
    // A stored switch of another type, here a string, reads as on and is left as it is.
    typed.setValue("mouseGesturesEnabled", QStringLiteral("yes"));
    typed.setValue("mouseGestureRules", QByteArray("[]"));
    EXPECT_TRUE(MouseGesturePreferences::load(typed).isEnabled);
    EXPECT_EQ(typed.string("mouseGesturesEnabled"), "yes"); // not overwritten

    InMemorySettingsStore stored;
    // A stored false wins even when rules exist.
    stored.setValue("mouseGesturesEnabled", false);
    stored.setValue("mouseGestureRules", QByteArray("[]"));
    EXPECT_FALSE(MouseGesturePreferences::load(stored).isEnabled);
}

TEST(MouseGesturePreferencesTests, ExclusionsRoundTripAndUnreadableOnesAreSetAside) {
    InMemorySettingsStore settings;
    // An empty stored list stays empty. Defaults fill in only when the list is missing or
    // unreadable.
    settings.setValue("mouseGestureExcludedApplications", QByteArray("[]"));
    EXPECT_TRUE(MouseGesturePreferences::load(settings).excludedApplications.isEmpty());

    // An entry without a name makes the whole list unreadable, so load falls back to the defaults.
    const QByteArray noName = R"([{"bundleIdentifier":"org.gimp.GIMP"}])";
    settings.setValue("mouseGestureExcludedApplications", noName);
    auto preferences = MouseGesturePreferences::load(settings);
    EXPECT_EQ(preferences.excludedApplications, MouseGesturePreferences::defaultExclusions());

    preferences.isEnabled = true;
    preferences.exclude(MouseGestureExcludedApplication::make(" org.gimp.GIMP\n", "GIMP"));
    preferences.save(settings);
    // save keeps the unreadable bytes under the .unreadable key before writing the new list.
    EXPECT_EQ(settings.data("mouseGestureExcludedApplications.unreadable"), noName);
    EXPECT_EQ(settings.boolean("mouseGesturesEnabled"), true);
    // The saved preferences, including the trimmed id, read back equal.
    EXPECT_EQ(MouseGesturePreferences::load(settings), preferences);
}

TEST(MouseGesturePreferencesTests, ExcludeReplacesByIdAndSortsByName) {
    MouseGesturePreferences preferences{true, {}};
    preferences.exclude(MouseGestureExcludedApplication::make("com.apple.dt.Xcode", "Xcode"));
    // make trims the id, so this entry's id has no spaces or newline.
    preferences.exclude(MouseGestureExcludedApplication::make("  org.blender.Blender \n", "Blender"));
    EXPECT_EQ(preferences.excludedApplications[0].bundleIdentifier, "org.blender.Blender");
    preferences.exclude(MouseGestureExcludedApplication::make("app10", "Tool 10"));
    preferences.exclude(MouseGestureExcludedApplication::make("app2", "tool 2"));
    // Sorting ignores case and compares digit runs as numbers, so tool 2 comes before Tool 10.
    EXPECT_EQ(names(preferences), QStringList({"Blender", "tool 2", "Tool 10", "Xcode"}));

    // An id that differs only in case replaces the existing entry, which then moves to its new
    // name's place.
    preferences.exclude(MouseGestureExcludedApplication::make("ORG.BLENDER.BLENDER", "Zed Blender"));
    EXPECT_EQ(names(preferences), QStringList({"tool 2", "Tool 10", "Xcode", "Zed Blender"}));
    // An id that trims to empty is not added, so the count stays at four.
    preferences.exclude(MouseGestureExcludedApplication::make(" \n", "Nothing"));
    EXPECT_EQ(preferences.excludedApplications.size(), 4);

    // The distribution's Blender is the Flatpak's under another id: it replaces the entry.
    preferences.exclude(MouseGestureExcludedApplication::make("blender", "Blender"));
    EXPECT_EQ(names(preferences), QStringList({"Blender", "tool 2", "Tool 10", "Xcode"}));
    EXPECT_EQ(preferences.excludedApplications[0].bundleIdentifier, "blender");

    // removeExclusion also ignores case.
    preferences.removeExclusion("APP2");
    EXPECT_EQ(names(preferences), QStringList({"Blender", "Tool 10", "Xcode"}));
}

TEST(MouseGesturePreferencesTests, Allows) {
    MouseGesturePreferences preferences{true, MouseGesturePreferences::defaultExclusions()};
    // allows matches excluded ids regardless of case and also catches the short lowercase form. A
    // shorter prefix or a longer id does not match.
    EXPECT_FALSE(preferences.allows(QString("org.blender.Blender")));
    EXPECT_FALSE(preferences.allows(QString("ORG.BLENDER.BLENDER")));
    EXPECT_FALSE(preferences.allows(QString("blender")));
    EXPECT_FALSE(preferences.allows(QString("Blender")));
    EXPECT_TRUE(preferences.allows(QString("firefox")));
    EXPECT_TRUE(preferences.allows(QString("org.blender")));
    EXPECT_TRUE(preferences.allows(QString("org.blender.BlenderLauncher")));
    // With the switch on, an unknown application (nullopt) is allowed. With the switch off,
    // nothing is allowed.
    EXPECT_TRUE(preferences.allows(std::nullopt));
    preferences.isEnabled = false;
    EXPECT_FALSE(preferences.allows(std::nullopt));
    EXPECT_FALSE(preferences.allows(QString("firefox")));
}
