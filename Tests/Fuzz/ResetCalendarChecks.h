#pragma once

#include "BrindleCore/ResetCalendar/CodexResetCache.h"

namespace Fuzz {
// The settings the reset-calendar targets decode with: the program's own.
const ResetCalendarSettings &calendarSettings();
// Every query and text of a decoded feed, at moments around its events.
void exerciseFeed(const CodexResetFeed &feed);
// Sets the dates of `feed` to those of `reference` where they are the same date.
void snapDates(CodexResetFeed &feed, const CodexResetFeed &reference);
// A cache must come back unchanged from its own stored form.
void requireCacheRoundTrip(const CodexResetCache &cache);
} // namespace Fuzz
