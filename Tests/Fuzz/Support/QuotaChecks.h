#pragma once

#include "BrindleCore/Quota/QuotaSnapshot.h"

namespace Fuzz {
// What every snapshot read from outside input must hold, and the rules each reading then meets:
// its derived dates and percentages, and the reset detector with and without a stored state.
void checkSnapshot(const QuotaSnapshot &snapshot);
} // namespace Fuzz
