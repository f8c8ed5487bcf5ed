#pragma once

#include "BrindleCore/Settings/Setting.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

// A segmented row bound to a setting through its values in segment order, stated once for both
// ways: the segment a stored value shows as, and the value a chosen segment stores.
namespace SegmentBinding {

// The segment of `value` among `cases`; the first for one not among them.
template <typename Cases, typename Value> int segmentOf(const Cases &cases, const Value &value) {
    const auto found = std::find(std::begin(cases), std::end(cases), value);
    return found == std::end(cases) ? 0 : int(found - std::begin(cases));
}

// Stores the case at the segment chosen; a segment out of range changes nothing and says so.
template <typename Cases, typename Value> bool choose(const Cases &cases, int index, Setting<Value> &setting) {
    if (index < 0 || index >= int(std::size(cases))) return false;
    setting.set(cases[std::size_t(index)]);
    return true;
}

} // namespace SegmentBinding
