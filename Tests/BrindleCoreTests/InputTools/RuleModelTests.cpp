/*
 * Tests KeyMappingRuleModel and GestureRuleModel against a settings store. Each accepted edit is
 * written to the store at once, which the tests check by loading the store again and comparing it
 * with rules(), and by counting rulesStored signals. Refused edits, a conflicting trigger or an Fn
 * target, emit refused or targetRefused and change neither the model nor the store. The last tests
 * write both models to a JSON settings file and read them back.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/InputTools/GestureRuleModel.h"
#include "BrindleCore/InputTools/KeyMappingRuleModel.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"

#include "CheckedModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Short names for the modifier flags; they are OR-ed into one flags value, as in cmd | shift.
constexpr auto cmd = KeyboardShortcut::commandFlag;
constexpr auto shift = KeyboardShortcut::shiftFlag;

// Builds a rule with a fresh random id and the given trigger; its target is always MacKeyCode::c
// with Command, so tests vary only the trigger, the enabled state and the note.
KeyMappingRule mapping(std::optional<KeyMappingTrigger> trigger, bool enabled, QString note = {}) {
    return KeyMappingRule{QUuid::createUuid(), std::move(trigger), KeyMappingShortcut{MacKeyCode::c, cmd},
                          std::move(note), enabled};
}

} // namespace

TEST(KeyMappingRuleModelTests, AddEditAndRemoveAreStoredAtOnceAndShown) {
    InMemorySettingsStore store;
    // An explicit empty list is stored first, so reload() gives zero rows, as the assertion below
    // requires.
    KeyMappingRuleStore::save({}, store);
    KeyMappingRuleModel model(store, AppText{});
    const auto tester = checkedModel(model);
    model.reload();
    // Created after reload(), so only the edits below are counted.
    QSignalSpy stored(&model, &KeyMappingRuleModel::rulesStored);
    ASSERT_EQ(model.rowCount(), 0);
    // The four columns include the source, target, note and enabled columns used in this file.
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(KeyMappingRuleModel::source, Qt::Horizontal).toString(), "原始快捷键");

    // The new rule is appended and stored at once. It has no trigger yet, so its source shows the
    // unset text, and it starts enabled.
    const int row = model.addRule();
    EXPECT_EQ(row, 0);
    EXPECT_EQ(KeyMappingRuleStore::load(store), model.rules());
    EXPECT_EQ(model.data(model.index(0, KeyMappingRuleModel::source)).toString(), "未设置");
    EXPECT_EQ(model.data(model.index(0, KeyMappingRuleModel::enabled), Qt::CheckStateRole), Qt::Checked);

    EXPECT_TRUE(model.setTrigger(0, KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift})));
    EXPECT_TRUE(model.setTarget(0, KeyMappingShortcut{0xFFFC, 0}));
    EXPECT_TRUE(model.setData(model.index(0, KeyMappingRuleModel::note), QStringLiteral("  终端 | 新窗口 ")));
    EXPECT_EQ(model.data(model.index(0, KeyMappingRuleModel::source)).toString(),
              KeyboardShortcut::displayString(MacKeyCode::k, cmd | shift));
    EXPECT_EQ(model.data(model.index(0, KeyMappingRuleModel::target)).toString(), "选区截图并复制");
    EXPECT_EQ(KeyMappingRuleStore::load(store).first().note, "  终端 | 新窗口 ") << "kept exactly as typed";
    // One store per accepted edit: addRule, setTrigger, setTarget and the note make 4.
    EXPECT_EQ(stored.size(), 4);

    // With a single row, index 3 is out of range, so removal fails.
    EXPECT_FALSE(model.removeRule(3));
    EXPECT_TRUE(model.removeRule(0));
    EXPECT_TRUE(KeyMappingRuleStore::load(store).isEmpty());
    EXPECT_FALSE(model.setData(model.index(0, KeyMappingRuleModel::note), QStringLiteral("x"))) << "no such row";
}

TEST(KeyMappingRuleModelTests, AConflictingTriggerIsRefusedAndNothingIsStored) {
    InMemorySettingsStore store;
    // Row 0 is an enabled single Command tap, row 1 a disabled double tap over Command and right
    // Command, and row 2 an enabled Command+K chord.
    const KeyMappingRule singleTap =
        mapping(KeyMappingTrigger::modifierTap({MacKeyCode::command}, 1), true, QStringLiteral("Codex"));
    const KeyMappingRule doubleTap =
        mapping(KeyMappingTrigger::modifierTap({MacKeyCode::command, MacKeyCode::rightCommand}, 2), false);
    const KeyMappingRule chord = mapping(KeyMappingTrigger::shortcut({MacKeyCode::k, cmd}), true);
    KeyMappingRuleStore::save({singleTap, doubleTap, chord}, store);
    KeyMappingRuleModel model(store, AppText{AppLanguage::english});
    const auto tester = checkedModel(model);
    model.reload();
    QSignalSpy refused(&model, &KeyMappingRuleModel::refused);
    QSignalSpy stored(&model, &KeyMappingRuleModel::rulesStored);

    // Enabling a double tap that shares a key with an enabled single tap.
    EXPECT_FALSE(model.setData(model.index(1, KeyMappingRuleModel::enabled), Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(refused.size(), 1);
    // The first argument of refused is the rule in the way, here the single tap in row 0.
    EXPECT_EQ(refused.first().first().value<KeyMappingRule>().id, singleTap.id);
    // The refused change leaves the check box as it was.
    EXPECT_EQ(model.data(model.index(1, KeyMappingRuleModel::enabled), Qt::CheckStateRole), Qt::Unchecked);
    // A disabled rule never conflicts; enabled with the chord of another enabled rule, it does.
    EXPECT_TRUE(model.setTrigger(1, KeyMappingTrigger::shortcut({MacKeyCode::k, cmd})));
    // replaceRule takes a whole rule; this copy enables row 1 and keeps Command+K, which row 2
    // already uses while enabled.
    KeyMappingRule enabledCopy = model.rules()[1];
    enabledCopy.isEnabled = true;
    enabledCopy.trigger = KeyMappingTrigger::shortcut({MacKeyCode::k, cmd});
    EXPECT_FALSE(model.replaceRule(1, enabledCopy));
    EXPECT_EQ(stored.size(), 1) << "only the disabled rule's new trigger was stored";
    // After both refusals, store and model still agree.
    EXPECT_EQ(KeyMappingRuleStore::load(store), model.rules());
    // With AppLanguage::english the headers are English, unlike the default-language texts in the
    // first test.
    EXPECT_EQ(model.headerData(KeyMappingRuleModel::enabled, Qt::Horizontal).toString(), "Enabled");
}

TEST(KeyMappingRuleModelTests, FnIsRefusedAsANewTargetWhileAStoredOneStaysAndSaysItCannotBeSent) {
    InMemorySettingsStore store;
    // Key codes 3 and 40 only give the two rules different triggers. The Fn target is written
    // through KeyMappingRuleStore, not the model, so the model's refusal doesn't apply to it.
    KeyMappingRule sendsFn = mapping(KeyMappingTrigger::shortcut({3, cmd}), true);
    sendsFn.target = KeyMappingShortcut{KeyMappingShortcut::functionKeyCode, 0};
    KeyMappingRuleStore::save({sendsFn, mapping(KeyMappingTrigger::shortcut({40, cmd}), true)}, store);
    KeyMappingRuleModel model(store, AppText{AppLanguage::english});
    const auto tester = checkedModel(model);
    model.reload();
    QSignalSpy refused(&model, &KeyMappingRuleModel::targetRefused);

    // A stored Fn target is loaded and shown with a remark that it cannot be sent, instead of
    // being dropped.
    EXPECT_EQ(model.data(model.index(0, KeyMappingRuleModel::target)).toString(), "Fn (cannot be sent here)");
    // Editing another column of that row is still accepted, and the row is stored with its Fn
    // target unchanged.
    EXPECT_TRUE(model.setData(model.index(0, KeyMappingRuleModel::note), QStringLiteral("kept")));
    // Setting Fn as a new target is refused; targetRefused carries a message text as its first
    // argument.
    EXPECT_FALSE(model.setTarget(1, sendsFn.target));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().first().toString().contains("Fn key"));
    const QList<KeyMappingRule> stored = KeyMappingRuleStore::load(store);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].target, sendsFn.target);
    EXPECT_EQ(stored[0].note, "kept");
    // Row 1 keeps the target from mapping(), MacKeyCode::c with Command, compared here as raw code
    // 8.
    EXPECT_EQ(stored[1].target, (KeyMappingShortcut{8, cmd}));
    // A throwaway model with the default AppText shows the same target in the default language.
    EXPECT_EQ(KeyMappingRuleModel(store, AppText{}).display(sendsFn.target), "Fn（此处无法发送）");
}

TEST(GestureRuleModelTests, DefaultsRepairsEditsAndRemovalAreStoredAsShown) {
    InMemorySettingsStore store;
    GestureRuleModel model(store, AppText{});
    const auto tester = checkedModel(model);
    model.reload();
    // With nothing stored, reload() shows MouseGestureRuleDefaults::rules() but writes nothing to
    // the store.
    EXPECT_EQ(model.rules(), MouseGestureRuleDefaults::rules());
    EXPECT_FALSE(store.contains(QString::fromLatin1(MouseGestureRuleDefaults::rulesKey))) << "defaults not written";
    EXPECT_EQ(model.columnCount(), 6);

    // A stored rule without strokes is shown and stored with one stroke down.
    MouseGestureRule bare;
    bare.id = QUuid::createUuid();
    bare.appFilter = QStringLiteral("*");
    bare.keyCode = MacKeyCode::c;
    bare.modifierFlags = cmd;
    bare.isEnabled = true;
    MouseGestureRuleDefaults::save({bare}, store);
    // The spy is made before this reload, so the write that repairs the empty stroke list is
    // counted: exactly one rulesStored.
    QSignalSpy stored(&model, &GestureRuleModel::rulesStored);
    model.reload();
    EXPECT_EQ(stored.size(), 1);
    EXPECT_EQ(MouseGestureRuleDefaults::load(store).first().gesture, QList{MouseGestureDirection::down});

    EXPECT_TRUE(model.setData(model.index(0, GestureRuleModel::filter), QStringLiteral("firefox | code")));
    // The immediate column is a check box edited through CheckStateRole.
    EXPECT_TRUE(model.setData(model.index(0, GestureRuleModel::immediate), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(model.index(0, GestureRuleModel::action)).toString(),
              KeyboardShortcut::displayString(MacKeyCode::c, cmd));
    // The new rule is appended as row 1; with no shortcut recorded, its action column shows the
    // recording prompt.
    EXPECT_EQ(model.addRule(), 1);
    EXPECT_EQ(model.data(model.index(1, GestureRuleModel::action)).toString(), "录制快捷键");
    // Removing row 0 leaves only the added rule, so the checks below show its defaults: filter "*"
    // and one stroke down.
    EXPECT_TRUE(model.removeRule(0));
    const QList<MouseGestureRule> onDisk = MouseGestureRuleDefaults::load(store);
    EXPECT_EQ(onDisk, model.rules());
    ASSERT_EQ(onDisk.size(), 1);
    EXPECT_EQ(onDisk.first().appFilter, "*");
    EXPECT_EQ(onDisk.first().gesture, QList{MouseGestureDirection::down});
}

TEST(RuleModelTests, RulesWrittenToTheSettingsFileReadBackIdentically) {
    // The temporary folder holds the settings file until the test ends.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("local.tessmark.brindle.json"));
    QList<KeyMappingRule> mappings;
    QList<MouseGestureRule> gestures;
    {
        // The first store lives only in this block, and the second one below opens the same path,
        // so everything must come back through the file.
        JsonFileSettingsStore file(path);
        KeyMappingRuleModel keys(file, AppText{});
        // An empty list is stored first so the added key rule is row 0.
        KeyMappingRuleStore::save({}, file);
        keys.reload();
        keys.addRule();
        keys.setTrigger(0, KeyMappingTrigger::modifierTap({MacKeyCode::command}, 2));
        keys.setTarget(0, KeyMappingShortcut{0xFFFF, 0});
        // Nothing is stored for gestures, so this model works on the defaults; the note goes on
        // the third one and has characters outside ASCII.
        GestureRuleModel moves(file, AppText{});
        moves.reload();
        moves.setData(moves.index(2, GestureRuleModel::note), QStringLiteral("说明 ✓"));
        mappings = keys.rules();
        gestures = moves.rules();
    }
    JsonFileSettingsStore again(path);
    KeyMappingRuleModel keys(again, AppText{});
    keys.reload();
    GestureRuleModel moves(again, AppText{});
    moves.reload();
    // Both lists must compare equal field by field after the round trip.
    EXPECT_EQ(keys.rules(), mappings);
    EXPECT_EQ(moves.rules(), gestures);
}

TEST(KeyMappingRuleModelTests, ANoteIsTakenBesideRulesStoredInConflict) {
    InMemorySettingsStore store;
    // Both rules are enabled and stored already in conflict: a double tap of key 55 and a single
    // tap that also includes 55.
    const KeyMappingRule doubleTap = mapping(KeyMappingTrigger::modifierTap({55}, 2), true);
    const KeyMappingRule singleTap = mapping(KeyMappingTrigger::modifierTap({55, 54}, 1), true);
    KeyMappingRuleStore::save({doubleTap, singleTap}, store);
    KeyMappingRuleModel model(store, AppText{});
    const auto tester = checkedModel(model);
    model.reload();
    QSignalSpy refused(&model, &KeyMappingRuleModel::refused);

    // A note edit on row 1 is accepted although the row conflicts with row 0.
    EXPECT_TRUE(model.setData(model.index(1, KeyMappingRuleModel::note), QStringLiteral("b")));
    EXPECT_EQ(KeyMappingRuleStore::load(store)[1].note, "b");
    // Switching it off and on again is a change that must not conflict.
    EXPECT_TRUE(model.setData(model.index(1, KeyMappingRuleModel::enabled), Qt::Unchecked, Qt::CheckStateRole));
    // Enabling again is checked against the enabled row 0 and refused, so refused fires once in
    // the whole test.
    EXPECT_FALSE(model.setData(model.index(1, KeyMappingRuleModel::enabled), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(refused.size(), 1);
}
