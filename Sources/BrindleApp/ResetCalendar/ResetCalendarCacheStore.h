#pragma once

#include "BrindleCore/ResetCalendar/CodexResetCache.h"

#include <optional>

// Where the last good reset calendar is kept between runs. An unreadable stored value reads as
// none.
class ResetCalendarCacheStore {
public:
    virtual ~ResetCalendarCacheStore() = default;
    virtual std::optional<CodexResetCache> load() const = 0;
    virtual void save(const CodexResetCache &cache) = 0;
};
