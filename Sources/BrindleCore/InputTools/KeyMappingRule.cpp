/*
 * Checks a key-mapping rule for completeness and for conflicts. `conflictingRule` returns the
 * first enabled rule with another id whose trigger conflicts; a disabled or triggerless rule
 * conflicts with none.
 */
#include "BrindleCore/InputTools/KeyMappingRule.h"

bool KeyMappingRule::isComplete() const { return trigger && trigger->isValid() && target && target->isValidTarget(); }

std::optional<KeyMappingRule> KeyMappingRule::conflictingRule(const KeyMappingRule &rule,
                                                              const QList<KeyMappingRule> &rules) {
    if (!rule.isEnabled || !rule.trigger) return std::nullopt;
    for (const KeyMappingRule &other : rules) {
        // Skipping the same id keeps a rule already in the list from conflicting with itself.
        if (other.id == rule.id || !other.isEnabled || !other.trigger) continue;
        if (rule.trigger->conflicts(*other.trigger)) return other;
    }
    return std::nullopt;
}
