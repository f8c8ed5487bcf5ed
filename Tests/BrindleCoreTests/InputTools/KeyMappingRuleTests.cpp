/*
 * Covers the key-mapping rule model from validity to storage. It checks which shortcut and tap
 * triggers and targets are valid, and when two rules conflict. It checks the JSON shape
 * KeyMappingRuleCoding writes and how strictly decode reads it, including replacing repeated ids.
 * KeyMappingRuleStore is tested on migrating older settings into one saved rule and on setting an
 * unreadable list aside before saving over it. chordRule and tapRule build rules that share one
 * target, so the tests vary only triggers, ids and enabled state.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRule.h"
#include "BrindleCore/InputTools/KeyMappingRuleCoding.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/UnreadableSettingBackup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// Fixed ids make exact comparison possible. secondId is written in upper case, and a later test
// decodes its lower-case form equal to it.
const QUuid firstId = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QUuid secondId = QUuid::fromString(QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));

// Shortcut-triggered rule with an empty note, sending C with 0x140000, which displays as
// Ctrl+Super+C.
KeyMappingRule chordRule(QUuid id, std::uint16_t key, std::uint64_t flags, bool enabled = true) {
    return KeyMappingRule{id, KeyMappingTrigger::shortcut({key, flags}), KeyMappingShortcut{MacKeyCode::c, 0x140000},
                          "", enabled};
}

// Tap-triggered rule with the same target as chordRule.
KeyMappingRule tapRule(QUuid id, std::set<std::uint16_t> keys, int count, bool enabled = true) {
    return KeyMappingRule{id, KeyMappingTrigger::modifierTap(std::move(keys), count),
                          KeyMappingShortcut{MacKeyCode::c, 0x140000}, "", enabled};
}
} // namespace

TEST(KeyMappingRuleTests, ShortcutTriggerAndTargetValidity) {
    struct Case {
        const char *name;
        KeyMappingShortcut shortcut;
        bool validTrigger;
        bool validTarget;
    };
    // The Caps Lock bit spoils both roles. fn and the codes the cases call overview and minimise
    // are targets only, and only without flags. 126 still passes, while 127, right Command,
    // modifier keys and 0xFFF8 fail both.
    const Case cases[] = {
        {"plain A", {MacKeyCode::a, 0}, true, true},
        {"Command-A", {MacKeyCode::a, 0x100000}, true, true},
        {"A with Caps Lock bit", {MacKeyCode::a, 0x10000}, false, false},
        {"fn alone", {MacKeyCode::function, 0}, false, true},
        {"fn with Command", {MacKeyCode::function, 0x100000}, false, false},
        {"key 126", {126, 0}, true, true},
        {"key 127", {127, 0}, false, false},
        {"right Command", {MacKeyCode::rightCommand, 0}, false, false},
        {"Control key with Shift", {MacKeyCode::control, 0x20000}, false, false},
        {"Caps Lock", {MacKeyCode::capsLock, 0}, false, false},
        {"overview action", {0xFFFF, 0}, false, true},
        {"action with Command", {0xFFFF, 0x100000}, false, false},
        {"minimise action", {0xFFF9, 0}, false, true},
        {"0xFFF8", {0xFFF8, 0}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyMappingTrigger::shortcut(c.shortcut).isValid(), c.validTrigger);
        EXPECT_EQ(c.shortcut.isValidTarget(), c.validTarget);
    }
    // make keeps only allowed modifier bits: 0x1F0000 | 0x800000 is 0x9F0000, and clearing 0x10000
    // and 0x800000 leaves 0x1E0000.
    EXPECT_EQ(KeyMappingShortcut::make(MacKeyCode::c, 0x1F0000 | 0x800000),
              (KeyMappingShortcut{MacKeyCode::c, 0x1E0000}));
    EXPECT_EQ((KeyMappingShortcut{MacKeyCode::c, 0x140000}).displayString(), "Ctrl+Super+C");
}

TEST(KeyMappingRuleTests, ModifierTapTriggerValidity) {
    struct Case {
        const char *name;
        std::set<std::uint16_t> keys;
        int count;
        bool valid;
    };
    // Tap triggers need one or two taps, at least one key, and only tappable modifiers; one letter
    // or Caps Lock in the set makes it invalid.
    const Case cases[] = {
        {"both Command keys twice", {MacKeyCode::rightCommand, MacKeyCode::command}, 2, true},
        {"fn once", {MacKeyCode::function}, 1, true},
        {"tap count 0", {MacKeyCode::command}, 0, false},
        {"tap count 3", {MacKeyCode::command}, 3, false},
        {"no keys", {}, 2, false},
        {"with Caps Lock", {MacKeyCode::command, MacKeyCode::capsLock}, 2, false},
        {"a letter", {MacKeyCode::a}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyMappingTrigger::modifierTap(c.keys, c.count).isValid(), c.valid);
    }
    // A missing trigger makes a rule incomplete; being disabled does not.
    KeyMappingRule incomplete{firstId, std::nullopt, KeyMappingShortcut{MacKeyCode::c, 0x140000}, "", true};
    EXPECT_FALSE(incomplete.isComplete());
    EXPECT_TRUE(tapRule(firstId, {MacKeyCode::command}, 2, false).isComplete()); // enabled or not
}

TEST(KeyMappingRuleTests, ConflictsFollowTriggerKindsAndSkipDisabledRules) {
    const QUuid third = QUuid::createUuid();
    // Taps on shared keys conflict whatever their counts.
    EXPECT_TRUE(KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 1)
                    .conflicts(KeyMappingTrigger::modifierTap({MacKeyCode::command}, 2)));
    // Disjoint key sets never conflict.
    EXPECT_FALSE(KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand}, 2)
                     .conflicts(KeyMappingTrigger::modifierTap({MacKeyCode::command}, 2)));
    // Different trigger kinds do not conflict, even on the same key.
    EXPECT_FALSE(KeyMappingTrigger::shortcut({MacKeyCode::command, 0})
                     .conflicts(KeyMappingTrigger::modifierTap({MacKeyCode::command}, 2)));
    // Shortcuts on the same key with different flags do not conflict.
    EXPECT_FALSE(KeyMappingTrigger::shortcut({MacKeyCode::a, 0x100000})
                     .conflicts(KeyMappingTrigger::shortcut({MacKeyCode::a, 0x140000})));

    const KeyMappingRule rule = chordRule(firstId, MacKeyCode::a, 0x100000);
    const QList<KeyMappingRule> list{rule, chordRule(secondId, MacKeyCode::a, 0x100000, false),
                                     chordRule(third, MacKeyCode::a, 0x100000)};
    EXPECT_EQ(KeyMappingRule::conflictingRule(rule, list)->id, third); // itself and the disabled one skipped
    // A disabled rule conflicts with nothing, even when identical enabled rules exist.
    EXPECT_FALSE(KeyMappingRule::conflictingRule(chordRule(firstId, MacKeyCode::a, 0x100000, false), list));
    KeyMappingRule untriggered = rule;
    untriggered.trigger.reset();
    // Without a trigger, a rule conflicts with nothing.
    EXPECT_FALSE(KeyMappingRule::conflictingRule(untriggered, list));
    // Validity is not looked at: two invalid equal chords still conflict.
    EXPECT_TRUE(KeyMappingRule::conflictingRule(chordRule(firstId, 200, 0), {chordRule(secondId, 200, 0)}));
}

TEST(KeyMappingRuleTests, EncodesTheStoredShapeAndDecodesItBack) {
    const QList<KeyMappingRule> rules{
        KeyMappingRule{firstId, KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 2),
                       KeyMappingShortcut{MacKeyCode::c, 0x140000}, "Codex", true},
        KeyMappingRule{secondId, KeyMappingTrigger::shortcut({MacKeyCode::a, 0x100000}), KeyMappingShortcut{0xFFFF, 0},
                       "", false},
        KeyMappingRule{QUuid::createUuid(), std::nullopt, std::nullopt, "空", true},
    };
    // Compact JSON on one line. Absent trigger and target are omitted, and a shortcut trigger
    // nests its value under "_0".
    const QByteArray data = KeyMappingRuleCoding::encode(rules);
    EXPECT_FALSE(data.contains('\n'));
    const QJsonArray array = QJsonDocument::fromJson(data).array();
    ASSERT_EQ(array.size(), 3);
    const QJsonObject first = array[0].toObject();
    // Ids are written as plain text without braces.
    EXPECT_EQ(first["id"].toString(), "11111111-2222-3333-4444-555555555555");
    // 1310720 is 0x140000 stored as a plain integer.
    EXPECT_EQ(first["target"].toObject()["flags"].toInteger(), 1310720);
    EXPECT_EQ(first["trigger"].toObject()["modifierTap"].toObject()["tapCount"].toInt(), 2);
    EXPECT_EQ(array[1].toObject()["trigger"].toObject()["shortcut"].toObject()["_0"].toObject()["keyCode"].toInt(), 0);
    // QJsonObject returns keys sorted, so this shows exactly these three fields were written for
    // the rule with neither trigger nor target.
    EXPECT_EQ(array[2].toObject().keys(), QStringList({"id", "isEnabled", "note"}));

    const auto decoded = KeyMappingRuleCoding::decode(data);
    ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
    EXPECT_EQ(decoded.value(), rules);
}

// Each bad member sits next to a good one, and one failure rejects the whole list instead of
// dropping that member.
TEST(KeyMappingRuleTests, OneBadMemberFailsTheWholeList) {
    const QByteArray good = R"({"id":"11111111-2222-3333-4444-555555555555","note":"","isEnabled":true})";
    struct Case {
        const char *name;
        QByteArray rule;
    };
    // Fields are type-strict. A number for a boolean, text for a count or true for a key code all
    // fail. So do a key code above 65535, negative flags, a missing id or note, and a trigger
    // naming zero or two kinds.
    const Case cases[] = {
        {"missing note", R"({"id":"11111111-2222-3333-4444-555555555555","isEnabled":true})"},
        {"missing id", R"({"note":"","isEnabled":true})"},
        {"bad id", R"({"id":"1111","note":"","isEnabled":true})"},
        {"boolean as a number", R"({"id":"11111111-2222-3333-4444-555555555555","note":"","isEnabled":1})"},
        {"two trigger kinds", R"({"id":"11111111-2222-3333-4444-555555555555","note":"","isEnabled":true,
            "trigger":{"shortcut":{"_0":{"keyCode":0,"flags":0}},"modifierTap":{"keyCodes":[55],"tapCount":2}}})"},
        {"empty trigger", R"({"id":"11111111-2222-3333-4444-555555555555","note":"","isEnabled":true,"trigger":{}})"},
        {"key code too large", R"({"id":"11111111-2222-3333-4444-555555555555","note":"","isEnabled":true,
            "target":{"keyCode":65536,"flags":0}})"},
        {"negative flags", R"({"id":"11111111-2222-3333-4444-555555555555","note":"","isEnabled":true,
            "target":{"keyCode":8,"flags":-1}})"},
        {"key code true", R"({"id":"11111111-2222-3333-4444-555555555555","note":"","isEnabled":true,
            "target":{"keyCode":true,"flags":0}})"},
        {"tap count text", R"({"id":"11111111-2222-3333-4444-555555555555","note":"","isEnabled":true,
            "trigger":{"modifierTap":{"keyCodes":[55],"tapCount":"2"}}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(KeyMappingRuleCoding::decode("[" + good + "," + c.rule + "]"));
    }
    const auto twoKinds = KeyMappingRuleCoding::decode("[" + QByteArray(cases[4].rule) + "]");
    EXPECT_EQ(twoKinds.error().message, "Invalid number of keys found, expected one.");
    // The top level must be an array; a valid rule object on its own is rejected.
    EXPECT_FALSE(KeyMappingRuleCoding::decode(good));
    EXPECT_FALSE(KeyMappingRuleCoding::decode("not json"));
}

TEST(KeyMappingRuleTests, ReadsNullsAsAbsentAndKeepsStoredBitsOutsideTheMask) {
    // Fields may come in any order, null trigger and target read as absent, and repeated key codes
    // collapse into the set. 1376256 is 0x150000, the usual target flags plus the Caps Lock bit.
    const QByteArray data = R"([{"isEnabled":true,"trigger":null,"target":{"flags":1376256,"keyCode":8},
        "note":"n","id":"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"},
        {"id":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEF","note":"","isEnabled":true,"target":null,
         "trigger":{"modifierTap":{"keyCodes":[55,54,55],"tapCount":1}}}])";
    const auto decoded = KeyMappingRuleCoding::decode(data);
    ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
    const auto &rules = decoded.value();
    // The lower-case id decodes equal to secondId, which is written in upper case.
    EXPECT_EQ(rules[0].id, secondId);
    EXPECT_FALSE(rules[0].trigger);
    EXPECT_EQ(rules[0].target, (KeyMappingShortcut{MacKeyCode::c, 0x150000})); // Caps Lock bit kept, so invalid
    EXPECT_FALSE(rules[0].target->isValidTarget());
    EXPECT_FALSE(rules[1].target);
    EXPECT_EQ(rules[1].trigger, KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 1));
}

// Ids repeated after their first holder are replaced, and the replacements come out the same at
// every decode of the same bytes. The optional counter reports how many were replaced.
TEST(KeyMappingRuleTests, ARepeatedIdIsReplacedTheSameWayAtEveryReading) {
    // A merged settings file: the same rule id twice, both double taps of Command.
    const QList<KeyMappingRule> stored{tapRule(firstId, {MacKeyCode::command}, 2),
                                       tapRule(firstId, {MacKeyCode::rightCommand, MacKeyCode::command}, 1),
                                       chordRule(secondId, MacKeyCode::a, 0x100000),
                                       tapRule(firstId, {MacKeyCode::option}, 2)};
    // firstId is at indexes 0, 1 and 3, so two rules need new ids.
    const QByteArray data = KeyMappingRuleCoding::encode(stored);
    qsizetype reidentified = -1;
    const auto decoded = KeyMappingRuleCoding::decode(data, &reidentified);
    ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
    const QList<KeyMappingRule> &rules = decoded.value();
    EXPECT_EQ(reidentified, 2);
    ASSERT_EQ(rules.size(), 4);
    EXPECT_EQ(rules[0], stored[0]) << "the first holder keeps its id";
    EXPECT_EQ(rules[2], stored[2]);
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < rules.size(); ++i) {
        ids.insert(rules[i].id);
        KeyMappingRule same = rules[i];
        same.id = stored[i].id;
        EXPECT_EQ(same, stored[i]) << "only the id changes, at " << i;
    }
    // Four distinct ids: the replacements clash neither with each other nor with secondId.
    EXPECT_EQ(ids.size(), 4);
    // With ids of their own the conflict rules see both taps: the earlier one wins.
    EXPECT_EQ(KeyMappingRule::conflictingRule(rules[1], rules), std::optional(rules[0]));

    const auto again = KeyMappingRuleCoding::decode(data);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value(), rules) << "the same new ids at every reading";
    qsizetype none = -1;
    // Written back, the list has no repeated ids, so decoding it again replaces none.
    const auto stable = KeyMappingRuleCoding::decode(KeyMappingRuleCoding::encode(rules), &none);
    ASSERT_TRUE(stable);
    EXPECT_EQ(stable.value(), rules);
    EXPECT_EQ(none, 0);

    InMemorySettingsStore settings;
    settings.setValue(QString::fromLatin1(KeyMappingRuleStore::rulesKey), SettingsValue{data});
    qsizetype counted = -1;
    // The store gives the same count and ids as the plain decode, even when handed a random
    // generator, so replacement ids do not come from that generator.
    EXPECT_EQ(KeyMappingRuleStore::load(settings, &QUuid::createUuid, &counted), rules);
    EXPECT_EQ(counted, 2);
}

// With no list saved, load builds one enabled rule noted "Codex" from the older settings keys.
// Where those are missing or unusable, it uses either Ctrl key tapped twice sending 0xC0000. The
// new rule's id comes from the generator passed in.
TEST(KeyMappingRuleStoreTests, MigratesTheOlderSettingsOnceIntoOneSavedRule) {
    struct Case {
        const char *name;
        QHash<QString, SettingsValue> legacy;
        std::set<std::uint16_t> keys;
        int tapCount;
        KeyMappingShortcut target;
    };
    // Keys and tap count fall back together: a repeated key, Caps Lock or a missing count discards
    // both, while non-integer entries alone are skipped. For the target, a key code with no
    // modifier falls back as a pair, flags alone keep the default C, and extra bits are masked, so
    // 0x910000 leaves 0x100000.
    const Case cases[] = {
        {"nothing stored: both Ctrl keys twice send Ctrl+Alt+C",
         {},
         {MacKeyCode::control, MacKeyCode::rightControl},
         2,
         {MacKeyCode::c, 0xC0000}},
        {"left Command once",
         {{"modifierTapGestureKeyCodes", QStringList{"55"}}, {"modifierTapGestureTapCount", qint64(1)}},
         {MacKeyCode::command},
         1,
         {MacKeyCode::c, 0xC0000}},
        {"duplicate key",
         {{"modifierTapGestureKeyCodes", QStringList{"55", "55"}}, {"modifierTapGestureTapCount", qint64(1)}},
         {MacKeyCode::control, MacKeyCode::rightControl},
         2,
         {MacKeyCode::c, 0xC0000}},
        {"Caps Lock",
         {{"modifierTapGestureKeyCodes", QStringList{"57"}}, {"modifierTapGestureTapCount", qint64(1)}},
         {MacKeyCode::control, MacKeyCode::rightControl},
         2,
         {MacKeyCode::c, 0xC0000}},
        {"no tap count",
         {{"modifierTapGestureKeyCodes", QStringList{"54", "55"}}},
         {MacKeyCode::control, MacKeyCode::rightControl},
         2,
         {MacKeyCode::c, 0xC0000}},
        {"non-integers skipped",
         {{"modifierTapGestureKeyCodes", QStringList{"x", "58"}}, {"modifierTapGestureTapCount", qint64(2)}},
         {MacKeyCode::option},
         2,
         {MacKeyCode::c, 0xC0000}},
        {"chord without modifier falls back as a pair",
         {{"doubleCommandTapTargetKeyCode", qint64(9)}, {"doubleCommandTapTargetFlags", qint64(0)}},
         {MacKeyCode::control, MacKeyCode::rightControl},
         2,
         {MacKeyCode::c, 0xC0000}},
        {"only flags stored",
         {{"doubleCommandTapTargetFlags", qint64(0x100000)}},
         {MacKeyCode::control, MacKeyCode::rightControl},
         2,
         {MacKeyCode::c, 0x100000}},
        {"extra bits masked in the rule",
         {{"doubleCommandTapTargetKeyCode", qint64(9)}, {"doubleCommandTapTargetFlags", qint64(0x910000)}},
         {MacKeyCode::control, MacKeyCode::rightControl},
         2,
         {MacKeyCode::v, 0x100000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InMemorySettingsStore settings;
        for (auto it = c.legacy.cbegin(); it != c.legacy.cend(); ++it)
            settings.setValue(it.key(), it.value());
        // The first load migrates and saves, taking the id from this generator.
        const auto rules = KeyMappingRuleStore::load(settings, [] { return firstId; });
        const QList<KeyMappingRule> expected{
            KeyMappingRule{firstId, KeyMappingTrigger::modifierTap(c.keys, c.tapCount), c.target, "Codex", true}};
        EXPECT_EQ(rules, expected);
        EXPECT_EQ(KeyMappingRuleStore::load(settings, [] { return secondId; }), expected); // saved, not redone
        // The older keys stay in place; migration only adds the new list.
        for (auto it = c.legacy.cbegin(); it != c.legacy.cend(); ++it)
            EXPECT_EQ(settings.value(it.key()), it.value());
    }
}

TEST(KeyMappingRuleStoreTests, SetsAnUnreadableListAsideBeforeSavingOverIt) {
    InMemorySettingsStore settings;
    // The id fails to parse, so the list cannot be decoded.
    const QByteArray unreadable = R"([{"id":"not a uuid","note":"","isEnabled":true}])";
    settings.setValue(KeyMappingRuleStore::rulesKey, unreadable);
    // load returns no rules for an unreadable list and creates no backup yet.
    EXPECT_TRUE(KeyMappingRuleStore::load(settings).isEmpty());
    EXPECT_EQ(settings.data(KeyMappingRuleStore::rulesKey), unreadable); // reading changes nothing
    EXPECT_FALSE(settings.contains("globalKeyMappingRules.unreadable"));

    const QList<KeyMappingRule> edited{chordRule(firstId, MacKeyCode::a, 0x100000)};
    KeyMappingRuleStore::save(edited, settings);
    // Saving copies the unreadable bytes to the backup key before overwriting the list.
    EXPECT_EQ(settings.data("globalKeyMappingRules.unreadable"), unreadable);
    EXPECT_EQ(KeyMappingRuleStore::load(settings), edited);

    // A readable list is simply replaced; the earlier backup stays.
    KeyMappingRuleStore::save({}, settings);
    EXPECT_EQ(settings.data("globalKeyMappingRules.unreadable"), unreadable);

    // A value of another type is migrated over, so it is set aside too.
    InMemorySettingsStore typed;
    typed.setValue(KeyMappingRuleStore::rulesKey, QStringLiteral("text"));
    // A string under the list key is not read as a list. load migrates the older settings into the
    // one default rule, and the string ends up under the backup key without an explicit save.
    EXPECT_EQ(KeyMappingRuleStore::load(typed).size(), 1);
    EXPECT_EQ(typed.string(UnreadableSettingBackup::backupKey(KeyMappingRuleStore::rulesKey)), "text");
}
