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
} // namespace InputEvents
