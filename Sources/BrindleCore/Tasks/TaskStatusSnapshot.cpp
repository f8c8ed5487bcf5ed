/*
 * Computes a task's duration from its start and end, clamping negative or NaN spans to zero.
 */
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <cmath>

std::optional<double> TaskStatusSnapshot::duration() const {
    if (!endedAt) return std::nullopt;
    const double seconds = endedAt->secondsSince(startedAt);
    return std::isnan(seconds) || seconds < 0 ? 0.0 : seconds;
}
