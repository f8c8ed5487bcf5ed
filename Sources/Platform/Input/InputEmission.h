#pragma once

#include <linux/input.h>
#include <vector>

// Events for the router's own device, written together at `at` (seconds of the router's clock).
// Each frame in `events` ends with its SYN_REPORT.
struct InputEmission {
    double at = 0;
    std::vector<input_event> events;
};

namespace InputEvents {
input_event make(unsigned short type, unsigned short code, int value);
// Appends one frame: the events followed by SYN_REPORT (nothing for no events).
void appendFrame(std::vector<input_event> &to, const std::vector<input_event> &frame);
} // namespace InputEvents
