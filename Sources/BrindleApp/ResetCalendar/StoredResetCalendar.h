#pragma once

#include "BrindleApp/ResetCalendar/ResetCalendarCacheStore.h"
#include "BrindleUI/Display/DisplayPreferences.h"

// The reset calendar as the display settings keep it.
class StoredResetCalendar final : public ResetCalendarCacheStore {
public:
    explicit StoredResetCalendar(DisplayPreferences preferences) : preferences_(preferences) {}

    std::optional<CodexResetCache> load() const override { return preferences_.resetCalendarCache(); }
    void save(const CodexResetCache &cache) override { preferences_.setResetCalendarCache(cache); }

private:
    DisplayPreferences preferences_;
};
