/*
 * Checks the stored JSON form of mouse gesture rules, the built-in defaults, rule validity, and
 * how MouseGestureRuleMatcher picks a rule for a stroke list and an optional application id.
 * decode turns a JSON array into rules and fails as a whole on any bad entry, and encode writes
 * eight keys per rule. The matcher walks rules in list order, skips disabled or unusable ones, and
 * filters by a pattern of case-insensitive wildcards separated by |.
 * MouseGestureRuleDefaults::load returns the defaults when nothing is stored and leaves an
 * unreadable list in place until save moves it aside.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleCore/InputTools/MouseGestureRuleMatcher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
using Direction = MouseGestureDirection;

// Builds one stored rule with a fixed id, the filter *, key 17, flags 0x100000 and the given
// gesture. extra is spliced in before the closing brace to add fields.
QByteArray storedRule(const QByteArray &gesture, const QByteArray &extra = {}) {
    return R"({"id":"12D84F2D-05B9-40EB-8F02-9050337011BD","gesture":)" + gesture +
           R"(,"appFilter":"*","keyCode":17,"modifierFlags":1048576,"note":"n","isEnabled":true)" + extra + "}";
}

// Builds an enabled rule with a fresh id and an empty note. By default it sends key 17 with the
// Command bit.
MouseGestureRule rule(QList<Direction> gesture, const QString &filter, bool immediate, std::uint16_t keyCode = 17,
                      std::uint64_t flags = 0x100000) {
    return MouseGestureRule{QUuid::createUuid(), std::move(gesture), filter, keyCode, flags, "", immediate, true};
}
} // namespace

TEST(MouseGestureRuleTests, ReadsTheLegacyAndArrayForms) {
    struct Case {
        const char *name;
        QByteArray gesture;
        QList<Direction> directions;
    };
    // Text gestures keep only the direction letters, in either case, and at most two strokes:
    // xUyDz drops x, y and z, and LLR keeps the first two. An array is also cut to two, but an
    // unknown code in an array fails decoding.
    const Case cases[] = {
        {"text dr", R"("dr")", {Direction::down, Direction::right}},
        {"text xUyDz", R"("xUyDz")", {Direction::up, Direction::down}},
        {"text LLR", R"("LLR")", {Direction::left, Direction::left}},
        {"three in an array", R"(["UL","D","R"])", {Direction::upLeft, Direction::down}},
        {"empty array", "[]", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = MouseGestureRuleDefaults::decode("[" + storedRule(c.gesture) + "]");
        ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
        EXPECT_EQ(decoded.value()[0].gesture, c.directions);
        // firesImmediately is optional and reads as false when absent.
        EXPECT_FALSE(decoded.value()[0].firesImmediately); // absent reads as false
    }
    EXPECT_EQ(MouseGestureRule::legacyDirections("rUd"), (QList<Direction>{Direction::right, Direction::up}));
}

TEST(MouseGestureRuleTests, OneBadRuleFailsTheList) {
    const QByteArray good = storedRule(R"(["D"])", R"(,"firesImmediately":true)");
    // Each bad entry breaks one rule: an unknown direction, a gesture that is neither text nor
    // array, a non-bool firesImmediately, a missing appFilter, and a keyCode over 65535.
    const QByteArray bad[] = {
        storedRule(R"(["D","X"])"),
        storedRule("5"),
        storedRule(R"(["D"])", R"(,"firesImmediately":"yes")"),
        R"({"id":"12D84F2D-05B9-40EB-8F02-9050337011BD","gesture":["D"],"keyCode":17,"modifierFlags":0,"note":"","isEnabled":true})",
        R"({"id":"12D84F2D-05B9-40EB-8F02-9050337011BD","gesture":["D"],"appFilter":"*","keyCode":70000,"modifierFlags":0,"note":"","isEnabled":true})",
    };
    // The good rule decodes alone, so each failure below comes from the bad entry next to it.
    ASSERT_TRUE(MouseGestureRuleDefaults::decode("[" + good + "]"));
    for (const QByteArray &b : bad) {
        SCOPED_TRACE(b.toStdString());
        EXPECT_FALSE(MouseGestureRuleDefaults::decode("[" + good + "," + b + "]"));
    }
}

TEST(MouseGestureRuleTests, DefaultsRoundTripWithEveryKey) {
    const auto &defaults = MouseGestureRuleDefaults::rules();
    // There are seven defaults, and the first and last ids are fixed values.
    ASSERT_EQ(defaults.size(), 7);
    EXPECT_EQ(defaults[0].id.toString(QUuid::WithoutBraces).toUpper(), "12D84F2D-05B9-40EB-8F02-9050337011BD");
    EXPECT_EQ(defaults[6].id.toString(QUuid::WithoutBraces).toUpper(), "F127EAE2-71AB-4397-BBF4-277B41401FAD");
    for (const auto &r : defaults)
        EXPECT_TRUE(r.isUsable()) << r.note.toStdString();
    // displayGesture joins the arrow symbol of each stroke with no separator.
    EXPECT_EQ(defaults[2].displayGesture(), QString::fromUtf8("\u2B07\uFE0F\u27A1\uFE0F"));

    const QByteArray data = MouseGestureRuleDefaults::encode(defaults);
    const QJsonObject first = QJsonDocument::fromJson(data).array()[0].toObject();
    // Eight keys: the seven fields storedRule writes plus firesImmediately.
    EXPECT_EQ(first.keys().size(), 8);
    EXPECT_EQ(first["id"].toString(), "12D84F2D-05B9-40EB-8F02-9050337011BD");
    // Directions are written as an array of raw values, with U for the first default's first
    // stroke.
    EXPECT_EQ(first["gesture"].toArray()[0].toString(), "U");
    const auto decoded = MouseGestureRuleDefaults::decode(data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), defaults);
}

TEST(MouseGestureRuleTests, ValidShortcuts) {
    // A system action code such as 0xFFFF is valid only with no flags. An ordinary key needs a
    // chord modifier, and Caps Lock does not count as one.
    EXPECT_TRUE(rule({Direction::up}, "*", false, 0xFFFF, 0).hasValidShortcut());
    EXPECT_FALSE(rule({Direction::up}, "*", false, 0xFFFF, 0x100000).hasValidShortcut());
    EXPECT_FALSE(rule({Direction::up}, "*", false, MacKeyCode::t, 0x10000).hasValidShortcut()); // Caps Lock only
    EXPECT_TRUE(rule({Direction::up}, "*", false, MacKeyCode::t, 0x20000).hasValidShortcut());
    // A rule needs one or two strokes: none makes it unusable, and three make the gesture invalid.
    EXPECT_FALSE(rule({}, "*", false).isUsable());
    EXPECT_FALSE(rule({Direction::up, Direction::down, Direction::left}, "*", false).hasValidGesture());
}

// The editor records the chord of a key press; the press's own device state must not be kept.
TEST(MouseGestureRuleTests, RecordedShortcutKeepsOnlyTheChordModifiers) {
    const std::uint64_t capsLockFnKeypad = 0x10000 | 0x800000 | 0x200000;
    // recordedShortcut keeps only the chord bits, and if none remain it gives nullopt. A low bit
    // such as 0x100 is dropped too.
    EXPECT_EQ(MouseGestureRule::recordedShortcut(MacKeyCode::t, 0x100000 | capsLockFnKeypad),
              (KeyMappingShortcut{MacKeyCode::t, 0x100000}));
    EXPECT_EQ(MouseGestureRule::recordedShortcut(MacKeyCode::t, capsLockFnKeypad), std::nullopt);
    EXPECT_EQ(MouseGestureRule::recordedShortcut(MacKeyCode::a, 0x1E0000 | 0x100),
              (KeyMappingShortcut{MacKeyCode::a, 0x1E0000}));
}

TEST(MouseGestureRuleMatcherTests, DefaultRulesAndImmediateMatches) {
    const auto &defaults = MouseGestureRuleDefaults::rules();
    // firstMatch ignores firesImmediately, so the down default matches here but
    // firstImmediateMatch finds nothing.
    const auto down = MouseGestureRuleMatcher::firstMatch({Direction::down}, QString("firefox"), defaults);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->keyCode, MacKeyCode::t);
    EXPECT_FALSE(MouseGestureRuleMatcher::firstImmediateMatch({Direction::down}, QString("firefox"), defaults));
    // Down then right finds an immediate default sending W even with no application id. The
    // reversed order matches nothing, so stroke order counts.
    const auto close =
        MouseGestureRuleMatcher::firstImmediateMatch({Direction::down, Direction::right}, std::nullopt, defaults);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->keyCode, MacKeyCode::w);
    EXPECT_FALSE(MouseGestureRuleMatcher::firstMatch({Direction::right, Direction::down}, std::nullopt, defaults));

    // An earlier rule that waits for the release hides a later immediate one.
    const QList<MouseGestureRule> shadowed{rule({Direction::up}, "*", false), rule({Direction::up}, "*", true)};
    // firstImmediateMatch takes the first matching rule and gives nothing if that rule waits for
    // release; it does not search further.
    EXPECT_FALSE(MouseGestureRuleMatcher::firstImmediateMatch({Direction::up}, std::nullopt, shadowed));

    // Disabled and invalid rules are passed over.
    QList<MouseGestureRule> skipping{rule({Direction::up}, "*", true, MacKeyCode::t, 0),
                                     rule({Direction::up}, "*", true)};
    // After the prepend, index 0 is disabled and index 1 sends T with no flags, which is no valid
    // chord, so the match is index 2.
    skipping.prepend(rule({Direction::up}, "*", true));
    skipping[0].isEnabled = false;
    EXPECT_EQ(MouseGestureRuleMatcher::firstMatch({Direction::up}, std::nullopt, skipping)->id, skipping[2].id);
}

TEST(MouseGestureRuleMatcherTests, ARuleWithoutStrokesNeverMatches) {
    // Rules with no strokes never match, not even an empty stroke list.
    const QList<MouseGestureRule> rules{rule({}, "*", false), rule({}, "*", true)};
    EXPECT_FALSE(MouseGestureRuleMatcher::firstMatch({}, QString("firefox"), rules));
    EXPECT_FALSE(MouseGestureRuleMatcher::firstMatch({}, std::nullopt, rules));
    EXPECT_FALSE(MouseGestureRuleMatcher::firstImmediateMatch({}, std::nullopt, rules));
}

TEST(MouseGestureRuleMatcherTests, ApplicationFilters) {
    struct Case {
        const char *filter;
        std::optional<QString> id;
        bool admitted;
    };
    // Patterns are split on | and trimmed, and matching ignores case. * admits any id, even none.
    // An empty filter admits nothing. A blank filter admits only a missing or empty id. ? is a
    // literal character, not a wildcard.
    const Case cases[] = {
        {"*", QString("org.blender.Blender"), true},
        {"*", std::nullopt, true},
        {"com.apple.*|org.mozilla.firefox", QString("COM.APPLE.SAFARI"), true},
        {"com.apple.*|org.mozilla.firefox", QString("org.mozilla.firefox"), true},
        {"com.apple.*|org.mozilla.firefox", QString("org.mozilla.thunderbird"), false},
        {" org.mozilla.firefox \n| firefox", QString("firefox"), true},
        {"|", std::nullopt, false},
        {"", std::nullopt, false},
        {"", QString(""), false},
        {"  ", std::nullopt, true},
        {"  ", QString(""), true},
        {"  ", QString("firefox"), false},
        {"fire?ox", QString("firefox"), false},
        {"fire?ox", QString("fire?ox"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.filter << "\" " << c.id.value_or("(none)").toStdString());
        EXPECT_EQ(MouseGestureRuleMatcher::matches(c.filter, c.id), c.admitted);
    }
    struct Wildcard {
        const char *pattern;
        const char *text;
        bool matches;
    };
    // * matches any run, including an empty one, and the whole text must be used. a* against A
    // shows case is ignored here too, and *c against abcbc needs the star to take abcb.
    const Wildcard wildcards[] = {
        {"a*b*c", "abc", true}, {"a*b*c", "axxbyyc", true}, {"a*b*c", "acb", false},
        {"*", "", true},        {"**", "", true},           {"", "", true},
        {"", "a", false},       {"a*", "A", true},          {"*c", "abcbc", true},
        {"ab", "abc", false},
    };
    for (const Wildcard &w : wildcards) {
        SCOPED_TRACE(::testing::Message() << w.pattern << " / " << w.text);
        EXPECT_EQ(MouseGestureRuleMatcher::wildcardMatches(w.pattern, w.text), w.matches);
    }
}

TEST(MouseGestureRuleDefaultsTests, LoadsDefaultsEmptyOrStoredAndSetsUnreadableListsAside) {
    InMemorySettingsStore settings;
    // With no stored value, load returns the defaults without writing them.
    EXPECT_EQ(MouseGestureRuleDefaults::load(settings), MouseGestureRuleDefaults::rules());
    EXPECT_FALSE(settings.contains("mouseGestureRules")); // defaults are not written back

    // A value that is not JSON data, or an empty array, loads as no rules.
    settings.setValue("mouseGestureRules", QStringLiteral("text"));
    EXPECT_TRUE(MouseGestureRuleDefaults::load(settings).isEmpty());
    settings.setValue("mouseGestureRules", QByteArray("[]"));
    EXPECT_TRUE(MouseGestureRuleDefaults::load(settings).isEmpty());

    // An undecodable list loads as empty but stays stored as it was.
    const QByteArray unreadable = "[" + storedRule(R"(["Z"])") + "]";
    settings.setValue("mouseGestureRules", unreadable);
    EXPECT_TRUE(MouseGestureRuleDefaults::load(settings).isEmpty());
    EXPECT_EQ(settings.data("mouseGestureRules"), unreadable);

    const QList<MouseGestureRule> edited{rule({Direction::left}, "*", true)};
    // save moves the unreadable bytes to the .unreadable key, then writes the new list, which
    // loads back equal.
    MouseGestureRuleDefaults::save(edited, settings);
    EXPECT_EQ(settings.data("mouseGestureRules.unreadable"), unreadable);
    EXPECT_EQ(MouseGestureRuleDefaults::load(settings), edited);

    InMemorySettingsStore fresh;
    // With nothing unreadable stored, save writes no .unreadable key.
    MouseGestureRuleDefaults::save(edited, fresh);
    EXPECT_FALSE(fresh.contains("mouseGestureRules.unreadable"));
}
