/*
 * Helpers shared by the input tests. KeyChange keeps only a key's code and value. key and rel
 * build EV_KEY and EV_REL events through InputEvents::make. The two keyChanges overloads reduce
 * raw events, or a pipeline's emissions, to their key changes in order and drop every other event
 * type.
 */
#pragma once

#include "Platform/Input/InputEmission.h"

#include <linux/input.h>
#include <ostream>
#include <utility>
#include <vector>

// A key or button change as the router's device sends it.
struct KeyChange {
    unsigned short code = 0;
    int value = 0;
    bool operator==(const KeyChange &) const = default;
    // Lets gtest print a KeyChange that fails a comparison as {code, value}.
    friend std::ostream &operator<<(std::ostream &out, const KeyChange &change) {
        return out << "{" << change.code << ", " << change.value << "}";
    }
};

inline input_event key(unsigned short code, int value) { return InputEvents::make(EV_KEY, code, value); }
inline input_event rel(unsigned short code, int value) { return InputEvents::make(EV_REL, code, value); }

inline std::vector<KeyChange> keyChanges(const std::vector<input_event> &events) {
    std::vector<KeyChange> changes;
    for (const input_event &event : events)
        if (event.type == EV_KEY) changes.push_back({event.code, event.value});
    return changes;
}

inline std::vector<KeyChange> keyChanges(const std::vector<InputEmission> &emissions) {
    std::vector<KeyChange> changes;
    for (const InputEmission &emission : emissions)
        for (const KeyChange &change : keyChanges(emission.events))
            changes.push_back(change);
    return changes;
}
