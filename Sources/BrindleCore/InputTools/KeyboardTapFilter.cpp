/*
 * Decides what happens to each keyboard event before it reaches the desktop. handle() lets
 * everything pass while disabled or recording. Otherwise it sends modifier flag changes to the
 * per-rule tap recognisers, and key presses through the mapping engine, which may rewrite them,
 * swallow them or run a system action. setRules filters the stored rules once into activeRules_,
 * and resetSequences builds one ModifierTapSequence per active tap rule, keyed by rule id; every
 * later path reads those two. pressedModifierKeyCodes_ holds the physically held modifier keys, so
 * releases and the Fn flag can be worked out again after a mapped key ends.
 */
#include "BrindleCore/InputTools/KeyboardTapFilter.h"

#include "BrindleCore/InputTools/ModifierTapGesture.h"
#include "BrindleCore/InputTools/SendableTarget.h"

namespace {
// OR of every flag bit that ModifierTapGesture::modifierFlag can return, so other bits in an
// event's flags never count as a second held modifier.
constexpr std::uint64_t otherModifierMask = 0x9F0000; // Caps Lock, Shift, Control, Option, Command, fn
}

KeyboardTapFilter::KeyboardTapFilter(ActionRunner runAction) : runAction_(std::move(runAction)) {}

void KeyboardTapFilter::setRules(QList<KeyMappingRule> rules) {
    rules_ = std::move(rules);
    // Must come before resetSequences, which builds its recognisers from activeRules_ and not from
    // rules_.
    activeRules_ = activeRules();
    resetSequences();
}

QList<TapKeyEvent> KeyboardTapFilter::setEnabled(bool enabled) {
    // The returned key-ups must be sent by the caller: releaseAll has already forgotten the held
    // mapped keys, so nothing else will release them.
    isEnabled_ = enabled;
    return releaseHeldKeys();
}

QList<TapKeyEvent> KeyboardTapFilter::setRecording(bool recording) {
    isRecording_ = recording;
    return releaseHeldKeys();
}

// Drops disabled rules, rules with a missing or invalid trigger, and rules with an invalid or
// unsendable target. conflictingRule is checked only against rules already kept, so of two
// conflicting rules the one earlier in rules_ wins.
QList<KeyMappingRule> KeyboardTapFilter::activeRules() const {
    QList<KeyMappingRule> kept;
    for (const KeyMappingRule &rule : rules_) {
        if (!rule.isEnabled || !rule.trigger || !rule.trigger->isValid()) continue;
        if (!rule.target || !rule.target->isValidTarget() || !SendableTarget::isSendable(*rule.target)) continue;
        if (KeyMappingRule::conflictingRule(rule, kept)) continue;
        kept.append(rule);
    }
    return kept;
}

void KeyboardTapFilter::resetSequences() {
    // Only modifier-tap triggers get a recogniser; chord rules are matched by engine_ instead.
    sequences_.clear();
    // Clearing this also means a later release of a modifier still physically held counts as a
    // release never seen pressed, and it resets the taps again.
    pressedModifierKeyCodes_.clear();
    for (const KeyMappingRule &rule : activeRules_)
        if (const auto *tap = rule.trigger->asModifierTap())
            sequences_.insert(rule.id, ModifierTapSequence(ModifierTapSequence::configuration(
                                           tap->keyCodes, static_cast<int>(tap->tapCount))));
}

bool KeyboardTapFilter::isMappedFunctionHeld() const {
    // True while the engine holds a target that stands for Fn, so passing events carry the Fn flag
    // for as long as that mapping is down.
    for (const KeyMappingShortcut &target : engine_.pressed())
        if (target.keyCode == KeyMappingShortcut::functionKeyCode) return true;
    return false;
}

QList<TapKeyEvent> KeyboardTapFilter::releaseHeldKeys() {
    QList<TapKeyEvent> ups;
    for (const KeyMappingShortcut &target : engine_.releaseAll()) {
        // A system action ran on its press and has nothing to release.
        if (SystemGestureAction::action(target.keyCode, target.flags)) continue; // no key-up
        if (target.isFunctionKey()) {
            // If the real Fn key is still down, the released Fn mapping is reported with the Fn
            // flag kept set, so Fn does not appear released under the user's finger.
            const bool physicalFunctionDown = pressedModifierKeyCodes_.contains(KeyMappingShortcut::functionKeyCode);
            ups.append({TapKeyEvent::Type::flagsChanged, target.keyCode,
                        physicalFunctionDown ? TapKeyEvent::functionFlag : 0, false});
        } else {
            ups.append({TapKeyEvent::Type::keyUp, target.keyCode, target.flags, false});
        }
    }
    resetSequences();
    return ups;
}

QList<TapKeyEvent> KeyboardTapFilter::post(const KeyMappingShortcut &target, bool keyDown) {
    // A system action runs on the down edge only and produces no events either way.
    if (const auto action = SystemGestureAction::action(target.keyCode, target.flags)) {
        if (keyDown && runAction_) runAction_(*action);
        return {};
    }
    if (target.isFunctionKey()) {
        // On the up edge, Fn stays set while the physical Fn key is held.
        const bool down = keyDown || pressedModifierKeyCodes_.contains(KeyMappingShortcut::functionKeyCode);
        return {{TapKeyEvent::Type::flagsChanged, target.keyCode, down ? TapKeyEvent::functionFlag : 0, false}};
    }
    return {{keyDown ? TapKeyEvent::Type::keyDown : TapKeyEvent::Type::keyUp, target.keyCode, target.flags, false}};
}

QList<TapKeyEvent> KeyboardTapFilter::registerModifierChange(const TapKeyEvent &event, double now, Output &output) {
    const std::uint16_t key = event.keyCode;
    const auto flag = ModifierTapGesture::modifierFlag(key);
    if (!flag) {
        resetSequences();
        return {};
    }
    // Whether this is a press or a release is decided by membership in the set, not by the flag
    // bit, because Caps Lock's bit follows its lock state and not the key.
    if (pressedModifierKeyCodes_.contains(key)) {
        pressedModifierKeyCodes_.erase(key);
    } else if (!(event.flags & *flag)) {
        // A release never seen pressed, or Caps Lock switching off.
        resetSequences();
        return {};
    } else {
        pressedModifierKeyCodes_.insert(key);
    }
    const bool isDown = pressedModifierKeyCodes_.contains(key);
    // Left and right keys share a flag bit, so the event flags exclude this key's own bit. The
    // loop below catches its twin instead. For example, right Ctrl going down while left Ctrl (59)
    // is in the set counts as another modifier.
    bool otherHeld = (event.flags & otherModifierMask & ~*flag) != 0;
    for (const std::uint16_t pressed : pressedModifierKeyCodes_)
        if (pressed != key) otherHeld = true;

    for (const KeyMappingRule &rule : activeRules_) {
        const auto it = sequences_.find(rule.id);
        if (it == sequences_.end()) continue;
        // A key outside the rule's set reaches the recogniser as another modifier, which cancels
        // that rule's tap under way.
        const bool ownKey = it->configuration().keyCodes.contains(key);
        const auto tapEvent = otherHeld || !ownKey ? ModifierTapSequence::Event::otherModifier()
                              : isDown             ? ModifierTapSequence::Event::modifierDown(key)
                                                   : ModifierTapSequence::Event::modifierUp(key);
        // Checked before registerEvent, because a fire on this very event would start a new pause
        // and wrongly mark the firing press as one in the pause.
        if (tapEvent.kind == ModifierTapSequence::Event::Kind::modifierDown && it->isPausedAt(now))
            output.pressInPause = true;
        if (!it->registerEvent(tapEvent, now) || !rule.target) continue;
        output.tapFired = true;
        QList<TapKeyEvent> sent = post(*rule.target, true);
        // A tap has no held phase, so the target is sent as a full press and release; a system
        // action gets only the down edge that runs it.
        if (!SystemGestureAction::action(rule.target->keyCode, rule.target->flags)) sent += post(*rule.target, false);
        // Returns at the first rule that fires, so rules later in activeRules_ do not see this
        // event.
        return sent;
    }
    return {};
}

KeyboardTapFilter::Output KeyboardTapFilter::handle(const TapKeyEvent &event, double now) {
    Output output;
    if (!isEnabled_ || isRecording_) {
        output.passOn = event;
        return output;
    }
    if (event.type == TapKeyEvent::Type::flagsChanged) {
        output.injected = registerModifierChange(event, now, output);
        // Modifier changes always pass on; any events the tap fired are injected right after them.
        output.passOn = event;
        if (isMappedFunctionHeld()) output.passOn->flags |= TapKeyEvent::functionFlag;
        return output;
    }
    // Any key press cancels every tap under way; key-ups and repeats of held keys do not count as
    // presses here, only keyDown events.
    if (event.type == TapKeyEvent::Type::keyDown)
        for (auto it = sequences_.begin(); it != sequences_.end(); ++it)
            it->registerEvent(ModifierTapSequence::Event::keyDown(), now);

    const auto phase =
        event.type == TapKeyEvent::Type::keyDown ? KeyMappingEngine::Phase::down : KeyMappingEngine::Phase::up;
    const auto target = engine_.process(phase, event.keyCode, event.flags, event.isRepeat, false, activeRules_);
    if (!target) {
        output.passOn = event;
        if (isMappedFunctionHeld()) output.passOn->flags |= TapKeyEvent::functionFlag;
        return output;
    }
    // Both edges of a key mapped to a system action are swallowed; the action runs once, on the
    // first non-repeating press.
    if (const auto action = SystemGestureAction::action(target->keyCode, target->flags)) {
        if (event.type == TapKeyEvent::Type::keyDown && !event.isRepeat && runAction_) runAction_(*action);
        return output;
    }
    if (target->isFunctionKey()) {
        // Fn as a modifier has no repeats, so repeated presses of the mapped key are swallowed.
        if (event.isRepeat) return output;
        // On a key-up, the flag stays set while isMappedFunctionHeld or the physical Fn key still
        // reports Fn held.
        const bool down = event.type == TapKeyEvent::Type::keyDown || isMappedFunctionHeld() ||
                          pressedModifierKeyCodes_.contains(KeyMappingShortcut::functionKeyCode);
        output.passOn =
            TapKeyEvent{TapKeyEvent::Type::flagsChanged, target->keyCode, down ? TapKeyEvent::functionFlag : 0, false};
        return output;
    }
    // The copy keeps the event's type and repeat mark; only the key and flags become the target's.
    TapKeyEvent rewritten = event;
    rewritten.keyCode = target->keyCode;
    rewritten.flags = target->flags;
    if (isMappedFunctionHeld()) rewritten.flags |= TapKeyEvent::functionFlag;
    output.passOn = rewritten;
    return output;
}
