/*
 * Decides, key event by key event, what each key becomes. `pressed_` maps each key held down
 * mapped to its target, and `passthroughKeys_` holds keys whose down matched no rule. Both are
 * cleared on a key's up, and all of them by `releaseAll`.
 */
#include "BrindleCore/InputTools/KeyMappingEngine.h"

std::optional<KeyMappingShortcut> KeyMappingEngine::process(Phase phase, std::uint16_t keyCode, std::uint64_t flags,
                                                            bool isRepeat, bool isGenerated,
                                                            const QList<KeyMappingRule> &rules) {
    // Generated events pass unchanged and touch no state.
    if (isGenerated) return std::nullopt;
    if (phase == Phase::up) {
        // The up returns the target stored at the down, so the same target is released even if the
        // rules changed meanwhile.
        passthroughKeys_.remove(keyCode);
        const auto it = pressed_.find(keyCode);
        if (it == pressed_.end()) return std::nullopt;
        const KeyMappingShortcut target = *it;
        pressed_.erase(it);
        return target;
    }
    // A held mapped key repeats its target, so this comes before the repeat test.
    if (const auto it = pressed_.constFind(keyCode); it != pressed_.constEnd()) return *it;
    // Repeats with no mapped down, and keys already passed through, stay unchanged.
    if (isRepeat || passthroughKeys_.contains(keyCode)) return std::nullopt;

    // Only modifier bits are compared, and exactly: a Ctrl+Shift+K press does not match a Ctrl+K
    // trigger.
    const std::uint64_t chord = flags & KeyMappingShortcut::modifierMask;
    for (const KeyMappingRule &rule : rules) {
        if (!rule.isEnabled || !rule.trigger || !rule.trigger->isValid()) continue;
        if (!rule.target || !rule.target->isValidTarget()) continue;
        const KeyMappingShortcut *trigger = rule.trigger->asShortcut();
        // Triggers that are not shortcuts never match here; the first matching rule wins.
        if (!trigger || trigger->keyCode != keyCode || trigger->flags != chord) continue;
        pressed_.insert(keyCode, *rule.target);
        return rule.target;
    }
    // Marked until its up, so modifier or rule changes during the hold do not map it.
    passthroughKeys_.insert(keyCode);
    return std::nullopt;
}

QList<KeyMappingShortcut> KeyMappingEngine::releaseAll() {
    QList<KeyMappingShortcut> targets = pressed_.values();
    pressed_.clear();
    passthroughKeys_.clear();
    return targets;
}
