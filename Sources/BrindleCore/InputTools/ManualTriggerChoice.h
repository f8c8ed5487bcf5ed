#pragma once

#include "BrindleCore/InputTools/KeyMappingTrigger.h"

#include <QList>
#include <array>
#include <cstdint>
#include <optional>

// What the manual trigger sheet offers and what its choice becomes: a type (0 a chord, 1 a single
// and 2 a double modifier tap), a key of `keyboardCodes`, a tap key of `gestureKeys`, and the four
// chord modifiers.
struct ManualTriggerChoice {
    int type = 0;
    int keyIndex = 0;
    int gestureKeyIndex = 0;
    std::array<bool, 4> modifiers{}; // in the order of `modifierFlags`

    // Every key a chord can use, ascending: the codes 0 to 126 that have a name, without the
    // modifier keys but with Fn.
    static const QList<std::uint16_t> &keyboardCodes();
    // Left Super, right Super, left Alt, right Alt, left Shift, right Shift, left Ctrl, right Ctrl, Fn.
    static const QList<std::uint16_t> &gestureKeys();
    // Control, Option, Shift, Command.
    static const std::array<std::uint64_t, 4> &modifierFlags();

    // The sheet opened on a rule with this trigger (none: the first type and key, nothing ticked).
    static ManualTriggerChoice from(const std::optional<KeyMappingTrigger> &trigger);

    std::uint16_t keyCode() const;
    // Whether the modifier boxes mean anything: a chord of any key but Fn.
    bool showsModifiers() const;
    // Fn as a chord key is a single Fn tap: Fn cannot be combined.
    KeyMappingTrigger trigger() const;

    bool operator==(const ManualTriggerChoice &) const = default;
};
