/*
 * Builds raw records for the router's device: `make` zero-fills each record, so its timestamp
 * stays zero, and `appendFrame` ends every non-empty frame with SYN_REPORT.
 */
#include "Platform/Input/InputEmission.h"

namespace InputEvents {
input_event make(unsigned short type, unsigned short code, int value) {
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return event;
}

void appendFrame(std::vector<input_event> &to, const std::vector<input_event> &frame) {
    if (frame.empty()) return;
    to.insert(to.end(), frame.begin(), frame.end());
    to.push_back(make(EV_SYN, SYN_REPORT, 0));
}

bool isChordModifier(std::uint16_t code) {
    switch (code) {
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
    case KEY_LEFTALT:
    case KEY_RIGHTALT:
    case KEY_LEFTMETA:
    case KEY_RIGHTMETA:
        return true;
    default:
        return false;
    }
}

// Separate frames make the desktop see the guard key go down and then up, rather than both changes
// in one report.
void appendGuard(std::vector<input_event> &to) {
    appendFrame(to, {make(EV_KEY, guardKey, 1)});
    appendFrame(to, {make(EV_KEY, guardKey, 0)});
}
} // namespace InputEvents
