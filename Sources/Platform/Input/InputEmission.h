#pragma once

#include <cstdint>
#include <linux/input.h>
#include <vector>

// Events for the router's own device, written together at `at` (seconds of the router's clock).
// Each frame in `events` ends with its SYN_REPORT. A gesture's chord is `ownModifiersOnly`: the
// router lets up whatever modifiers the keyboards hold on its device before it goes down, so the
// chord reaches the desktop with its own modifiers alone.
struct InputEmission {
    double at = 0;
    std::vector<input_event> events;
    bool ownModifiersOnly = false;
};

namespace InputEvents {
input_event make(unsigned short type, unsigned short code, int value);
// Appends one frame: the events followed by SYN_REPORT (nothing for no events).
void appendFrame(std::vector<input_event> &to, const std::vector<input_event> &frame);

// Control, Shift, Alt and Super, left and right.
bool isChordModifier(std::uint16_t code);

// Tapped between a modifier's press and a release the user did not make alone, so the desktop
// never sees that modifier go down and up by itself: GNOME opens its overview on a lone Super,
// KDE its launcher, and a lone Alt focuses menu bars; each of them, like the toolkits, drops the
// lone-modifier action once any other key goes down in between. F24 is on no keyboard, the
// standard xkb keymap (evdev) gives it no keysym, so no shortcut can be bound to it and it types
// nothing; unlike KEY_UNKNOWN, which the kernel's key tables use for noise some input stacks
// filter out, it reaches every desktop as a real key.
inline constexpr std::uint16_t guardKey = KEY_F24;
// The guard's press and release, as two frames.
void appendGuard(std::vector<input_event> &to);
} // namespace InputEvents
