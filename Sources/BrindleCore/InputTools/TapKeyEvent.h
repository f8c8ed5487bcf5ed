#pragma once

#include <cstdint>

// One keyboard event as the key-mapping tap sees it: a macOS virtual key code and the whole flag
// word of the modifiers held with it. Modifier keys arrive as flags-changed events whose flags
// already say whether the key went down or up.
struct TapKeyEvent {
    enum class Type { keyDown, keyUp, flagsChanged };

    Type type = Type::keyDown;
    std::uint16_t keyCode = 0;
    std::uint64_t flags = 0;
    bool isRepeat = false;

    static constexpr std::uint64_t capsLockFlag = 0x10000;
    static constexpr std::uint64_t functionFlag = 0x800000;

    bool operator==(const TapKeyEvent &) const = default;
};
