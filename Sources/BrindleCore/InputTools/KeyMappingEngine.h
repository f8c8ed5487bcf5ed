#pragma once

#include "BrindleCore/InputTools/KeyMappingRule.h"
#include "BrindleCore/InputTools/KeyMappingShortcut.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <cstdint>
#include <optional>

// Decides, key event by key event, what a physical key press becomes. A key keeps the fate of its
// down until its up: a mapped key's up is always the up of the target its down produced, and an
// unmapped key stays unmapped until released, whatever happens to the modifiers or the rules
// meanwhile. Pure: no I/O, so every rule is tested with plain event streams.
class KeyMappingEngine {
public:
    enum class Phase { down, up };

    // The target the event becomes, or none when the event passes unchanged. `flags` is the event's
    // whole flag word; only its chord modifiers take part in matching. `rules` are the active
    // rules in priority order.
    std::optional<KeyMappingShortcut> process(Phase phase, std::uint16_t keyCode, std::uint64_t flags, bool isRepeat,
                                              bool isGenerated, const QList<KeyMappingRule> &rules);
    // The targets of every key still held mapped (each needs a key-up), in no defined order; the
    // engine forgets every press.
    QList<KeyMappingShortcut> releaseAll();

    const QHash<std::uint16_t, KeyMappingShortcut> &pressed() const { return pressed_; }

private:
    QHash<std::uint16_t, KeyMappingShortcut> pressed_;
    QSet<std::uint16_t> passthroughKeys_;
};
