#pragma once

#include "BrindleCore/ResetCalendar/CodexResetCache.h"

namespace Fuzz {
// The settings the reset-calendar targets decode with: the program's own.
const ResetCalendarSettings &calendarSettings();
// Every query and text of a decoded feed, at moments around its events.
void exerciseFeed(const CodexResetFeed &feed);
// A cache must come back unchanged from its own stored form.
void requireCacheRoundTrip(const CodexResetCache &cache);
} // namespace Fuzz
