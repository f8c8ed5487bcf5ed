#pragma once

#include "BrindleCore/InputTools/KeyMappingEngine.h"
#include "BrindleCore/InputTools/KeyMappingRule.h"
#include "BrindleCore/InputTools/ModifierTapSequence.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"
#include "BrindleCore/InputTools/TapKeyEvent.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <functional>
#include <optional>
#include <set>

// What the key-mapping tap does with each keyboard event: mapped chords become their targets,
// taps of modifier keys send theirs, system actions run, everything else passes untouched. Knows
// nothing of devices: the input router feeds it plain events with the time it read them.
class KeyboardTapFilter {
public:
    using ActionRunner = std::function<void(const SystemGestureAction::Definition &)>;

    struct Output {
        std::optional<TapKeyEvent> passOn; // none: the event is swallowed
        QList<TapKeyEvent> injected;       // sent right after it
        // The event completed a modifier tap that fired a rule, whatever its target.
        bool tapFired = false;
        // The event is a press of a tap rule's own key in the pause after that rule fired: it
        // fires nothing, yet it is the rule's, so no desktop may take it for a tap of its own.
        bool pressInPause = false;
    };

    explicit KeyboardTapFilter(ActionRunner runAction);

    // Replaces the stored rules; forgets any tap under way.
    void setRules(QList<KeyMappingRule> rules);
    const QList<KeyMappingRule> &rules() const { return rules_; }
    // While off or recording every event passes. Both changes release the held mapped keys: the
    // key-ups to send are returned.
    QList<TapKeyEvent> setEnabled(bool enabled);
    QList<TapKeyEvent> setRecording(bool recording);
    bool isEnabled() const { return isEnabled_; }

    // `now` is seconds of a monotonic clock.
    Output handle(const TapKeyEvent &event, double now);
    // The key-ups of every held mapped key; the tap recognisers start afresh.
    QList<TapKeyEvent> releaseHeldKeys();
    // Every tap under way is forgotten, and the modifiers seen held with it; mapped keys stay held.
    void forgetTaps() { resetSequences(); }

    // Enabled, complete rules, of two conflicting ones the earlier.
    QList<KeyMappingRule> activeRules() const;

private:
    void resetSequences();
    QList<TapKeyEvent> registerModifierChange(const TapKeyEvent &event, double now, Output &output);
    QList<TapKeyEvent> post(const KeyMappingShortcut &target, bool keyDown);
    bool isMappedFunctionHeld() const;

    ActionRunner runAction_;
    QList<KeyMappingRule> rules_;
    QList<KeyMappingRule> activeRules_;
    QHash<QUuid, ModifierTapSequence> sequences_;
    std::set<std::uint16_t> pressedModifierKeyCodes_;
    KeyMappingEngine engine_;
    bool isEnabled_ = false;
    bool isRecording_ = false;
};
