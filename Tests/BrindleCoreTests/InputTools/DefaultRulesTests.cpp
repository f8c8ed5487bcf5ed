/*
 * Checks what the shipped default rules produce by feeding synthetic input to MouseGestureFilter
 * and KeyboardTapFilter and turning their output into readable text. drawn() presses the right
 * button, drags the given strokes and releases. It returns the gesture's action ids, or else the
 * injected chord spelled by eventsText, which names each key through keyText. The key-mapping
 * tests load from an empty InMemorySettingsStore, so they see the rules a new user gets. The last
 * test checks that rules already stored are returned as saved and that loading leaves their bytes
 * unchanged.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/KeyboardTapFilter.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/ModifierTapGesture.h"
#include "BrindleCore/InputTools/MouseGestureFilter.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"

#include <QStringList>
#include <gtest/gtest.h>

// What a new user's rules send on a Linux desktop, event by event. Modifier keys read by their
// desktop names, so "Ctrl↓ T↓ T↑ Ctrl↑" is Ctrl+T.
namespace {
using Direction = MouseGestureDirection;

// Maps the four modifier codes to the labels used in the expected strings. Every other code,
// right-hand modifiers included, goes to KeyboardShortcut::keyName.
QString keyText(std::uint16_t keyCode) {
    switch (keyCode) {
    case MacKeyCode::control:
        return QStringLiteral("Ctrl");
    case MacKeyCode::option:
        return QStringLiteral("Alt");
    case MacKeyCode::shift:
        return QStringLiteral("Shift");
    case MacKeyCode::command:
        return QStringLiteral("Super");
    default:
        return KeyboardShortcut::keyName(keyCode);
    }
}

QString eventsText(const QList<TapKeyEvent> &events) {
    QStringList words;
    for (const TapKeyEvent &event : events) {
        // A keyDown is a press. A flagsChanged event is a press when its flags contain that key's
        // own modifier flag, and a release otherwise. The dereference requires modifierFlag to
        // have a value for the key of each flagsChanged event in the chord.
        const bool down = event.type == TapKeyEvent::Type::keyDown ||
                          (event.type == TapKeyEvent::Type::flagsChanged &&
                           (event.flags & *ModifierTapGesture::modifierFlag(event.keyCode)) != 0);
        words << keyText(event.keyCode) + (down ? u'↓' : u'↑');
    }
    return words.join(u' ');
}

// Draws the strokes with the right button held, 60 points each, and says what came out.
QString drawn(const QList<Direction> &strokes) {
    // Both callbacks return the same fixed application, so the default rules are resolved for one
    // known application whatever is really in front.
    MouseGestureFilter filter({[] {
                                   return GestureApplication{QStringLiteral("org.mozilla.firefox"), 42};
                               },
                               [] { return std::optional<QString>(QStringLiteral("org.mozilla.firefox")); }});
    MouseGesturePreferences preferences;
    preferences.isEnabled = true;
    filter.setConfiguration(MouseGestureRuleDefaults::rules(), preferences);

    // Strokes chain from the end of the previous one. The clock moves 0.01 per event, so a
    // one-stroke gesture is a down at 0, drags up to 0.12 and a release at 0.13.
    MouseGesturePoint point{500, 500};
    double now = 0;
    QList<TapKeyEvent> chord;
    QStringList actions;
    // Output is gathered from every call, so it does not matter which call reports the gesture's
    // result.
    const auto collect = [&](const MouseGestureFilter::Output &output) {
        for (const auto &timed : output.chord)
            chord << timed.event;
        if (output.action) actions << output.action->id;
    };
    collect(filter.rightDown(point, now));
    for (const Direction stroke : strokes) {
        // Unit direction per stroke: left-leaning strokes give dx −1, up and down give 0, the rest
        // +1. dy follows the same pattern, with up-leaning strokes at −1. For example, downLeft
        // moves (−5, +5) per step.
        const double dx = stroke == Direction::left || stroke == Direction::upLeft || stroke == Direction::downLeft ? -1
                          : stroke == Direction::up || stroke == Direction::down                                    ? 0
                                                                                                                    : 1;
        const double dy = stroke == Direction::up || stroke == Direction::upLeft || stroke == Direction::upRight ? -1
                          : stroke == Direction::left || stroke == Direction::right                              ? 0
                                                                                                                 : 1;
        // Twelve steps of 5 make each stroke 60 points on each axis it moves along. A single up
        // stroke from (500, 500) ends at (500, 440).
        for (int step = 0; step < 12; ++step) {
            point = {point.x + 5 * dx, point.y + 5 * dy};
            collect(filter.drag(point, now += 0.01));
        }
    }
    collect(filter.rightUp(now += 0.01));
    // An action takes precedence over any chord events gathered, and several actions are joined
    // with commas.
    if (!actions.isEmpty()) return QStringLiteral("action ") + actions.join(u',');
    return eventsText(chord);
}
} // namespace

TEST(DefaultRulesTests, EachDefaultGestureSendsTheLinuxShortcutOfItsAction) {
    struct Case {
        const char *rule;
        QList<Direction> strokes;
        const char *sent;
    };
    const Case cases[] = {
        {"overview", {Direction::up}, "action missionControl"},
        {"new tab", {Direction::down}, "Ctrl↓ T↓ T↑ Ctrl↑"},
        {"close", {Direction::down, Direction::right}, "Ctrl↓ W↓ W↑ Ctrl↑"},
        {"next tab", {Direction::right}, "Ctrl↓ Tab↓ Tab↑ Ctrl↑"},
        {"previous tab", {Direction::left}, "Ctrl↓ Shift↓ Tab↓ Tab↑ Shift↑ Ctrl↑"},
        {"minimise", {Direction::downLeft}, "action minimizeWindow"},
        {"delete", {Direction::upRight}, "Delete↓ Delete↑"},
    };
    // Ties the table to the defaults: adding or removing a default rule fails here until its case
    // is written.
    ASSERT_EQ(MouseGestureRuleDefaults::rules().size(), std::size(cases));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(drawn(c.strokes), QString::fromUtf8(c.sent));
    }
}

TEST(DefaultRulesTests, NoDefaultGestureHoldsSuper) {
    // Super chords open the desktop's overview or launcher instead of reaching the application.
    for (const MouseGestureRule &rule : MouseGestureRuleDefaults::rules()) {
        SCOPED_TRACE(rule.note.toStdString());
        // Each default must also be usable, not merely free of the Super flag.
        EXPECT_TRUE(rule.isUsable());
        EXPECT_EQ(rule.modifierFlags & KeyboardShortcut::commandFlag, 0u);
    }
}

TEST(DefaultRulesTests, TheDefaultKeyMappingTurnsADoubleCtrlTapIntoCtrlAltC) {
    InMemorySettingsStore settings;
    // With nothing stored, load yields exactly one rule, noted "Codex". The migration tests show
    // it is either Ctrl key tapped twice, sending Ctrl+Alt+C.
    const QList<KeyMappingRule> rules = KeyMappingRuleStore::load(settings);
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].note, "Codex");

    // The system-action callback does nothing; only injected events are checked.
    KeyboardTapFilter filter([](const SystemGestureAction::Definition &) {});
    filter.setEnabled(true);
    filter.setRules(rules);
    using Type = TapKeyEvent::Type;
    const std::uint64_t ctrl = KeyboardShortcut::controlFlag;
    for (const std::uint16_t key : {MacKeyCode::control, MacKeyCode::rightControl}) { // either Ctrl key, twice
        SCOPED_TRACE(key);
        // Start times differ by at least 10 between the two keys, so taps of one key are never
        // counted with the other's.
        const double start = key * 10.0;
        // Press, release at +0.08, then press again at +0.2. Only the second press completes the
        // double tap, and the first press and release inject nothing.
        EXPECT_TRUE(filter.handle({Type::flagsChanged, key, ctrl}, start).injected.isEmpty());
        EXPECT_TRUE(filter.handle({Type::flagsChanged, key, 0}, start + 0.08).injected.isEmpty());
        const auto fired = filter.handle({Type::flagsChanged, key, ctrl}, start + 0.2);
        EXPECT_EQ(fired.passOn, (TapKeyEvent{Type::flagsChanged, key, ctrl})); // the Ctrl press itself passes
        // C is injected as a down and an up, both carrying 0xC0000, the Ctrl+Alt flags the test
        // name refers to.
        EXPECT_EQ(fired.injected,
                  (QList<TapKeyEvent>{{Type::keyDown, MacKeyCode::c, 0xC0000}, {Type::keyUp, MacKeyCode::c, 0xC0000}}));
        // Releases Ctrl so the next key's run starts with no modifier held.
        filter.handle({Type::flagsChanged, key, 0}, start + 0.25);
    }

    // A tap of Super stays the desktop's: it fires nothing.
    filter.handle({Type::flagsChanged, MacKeyCode::command, KeyboardShortcut::commandFlag}, 100);
    filter.handle({Type::flagsChanged, MacKeyCode::command, 0}, 100.05);
    EXPECT_TRUE(filter.handle({Type::flagsChanged, MacKeyCode::command, KeyboardShortcut::commandFlag}, 100.2)
                    .injected.isEmpty());
}

// An existing user's lists, here a Super tap mapping and a gesture set with Super added to one
// rule, must load as saved and must not be rewritten by loading.
TEST(DefaultRulesTests, StoredRulesOfExistingUsersAreKeptAsTheyAre) {
    InMemorySettingsStore settings;
    const QList<KeyMappingRule> superTap{
        {QUuid::createUuid(), KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 2),
         KeyMappingShortcut{MacKeyCode::c, 0x140000}, QStringLiteral("Codex"), true}};
    KeyMappingRuleStore::save(superTap, settings);
    // Raw bytes are captured after saving, so the final two checks can show that load wrote
    // nothing back.
    const QByteArray keyMapping = *settings.data(KeyMappingRuleStore::rulesKey);
    QList<MouseGestureRule> gestures = MouseGestureRuleDefaults::rules();
    gestures[1].modifierFlags = KeyboardShortcut::commandFlag; // an older Super+T
    MouseGestureRuleDefaults::save(gestures, settings);
    const QByteArray gestureData = *settings.data(MouseGestureRuleDefaults::rulesKey);

    EXPECT_EQ(KeyMappingRuleStore::load(settings), superTap);
    EXPECT_EQ(MouseGestureRuleDefaults::load(settings), gestures);
    EXPECT_EQ(settings.data(KeyMappingRuleStore::rulesKey), keyMapping);
    EXPECT_EQ(settings.data(MouseGestureRuleDefaults::rulesKey), gestureData);
}
