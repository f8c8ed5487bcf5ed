#pragma once

#include "BrindleApp/ResetCalendar/ResetCalendarCacheStore.h"
#include "BrindleCore/Settings/SettingCodecs.h"

// The reset calendar as the user's settings keep it: its JSON document.
class StoredResetCalendar final : public ResetCalendarCacheStore {
public:
    static inline const QString key = QStringLiteral("orvanaResetCalendarCache");

    // `defaults` must outlive the store.
    explicit StoredResetCalendar(SettingsStore &defaults)
        : calendar_(defaults, key, std::nullopt, SettingCodecs::recordDocument<CodexResetCache>(),
                    SettingCodecs::recordDocumentOrNone<CodexResetCache>()) {}

    std::optional<CodexResetCache> load() const override { return calendar_.value(); }
    void save(const CodexResetCache &cache) override { calendar_.keep(cache); }

private:
    Setting<std::optional<CodexResetCache>> calendar_;
};
