#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/SessionLog/QuotaResetNotificationState.h"
#include "BrindleUI/Display/BatteryStyle.h"
#include "BrindleUI/Display/PanelDisplayMode.h"
#include "BrindleUI/Display/StatusIdentityMode.h"

#include <QString>
#include <optional>

// The display and bookkeeping settings over the user's settings store. Caches nothing: every
// getter reads the store when called and every setter writes at once, so several instances over
// one store (the shell's, the release check's, the island's) always agree. No getter fails: an
// absent, mistyped or unrecognised value reads as the setting's fall-back.
class DisplayPreferences {
public:
    static inline const QString panelDisplayModeKey = QStringLiteral("panelDisplayMode");
    static inline const QString batteryStyleKey = QStringLiteral("batteryStyle");
    static inline const QString statusIdentityModeKey = QStringLiteral("statusIdentityMode");
    // Legacy: read once by the identity-mode migration, never written.
    static inline const QString showsCodexLabelKey = QStringLiteral("showsCodexLabel");
    static inline const QString showsResetForecastKey = QStringLiteral("showsResetForecast");
    static inline const QString showsResetCountdownInStatusBarKey = QStringLiteral("showsResetCountdownInStatusBar");
    static inline const QString hasShownAutoRefreshNoticeKey = QStringLiteral("hasShownAutoRefreshNotice");
    static inline const QString lastUpdateCheckSuccessKey = QStringLiteral("lastUpdateCheckSuccess");
    static inline const QString lastUpdateCheckFailureKey = QStringLiteral("lastUpdateCheckFailure");
    static inline const QString lastPromptedVersionKey = QStringLiteral("lastPromptedVersion");
    static inline const QString quotaResetNotificationStateKey = QStringLiteral("quotaResetNotificationState");
    static inline const QString resetCalendarCacheKey = QStringLiteral("orvanaResetCalendarCache");
    static inline const QString islandDisplayIDKey = QStringLiteral("islandDisplayID");
    static inline const QString islandDisplayNameKey = QStringLiteral("islandDisplayName");

    // `defaults` must outlive every copy.
    explicit DisplayPreferences(SettingsStore &defaults) : defaults_(&defaults) {}

    SettingsStore &defaults() const { return *defaults_; }

    // Exactly "island" is the island; anything else the menu-bar panel.
    PanelDisplayMode panelDisplayMode() const;
    void setPanelDisplayMode(PanelDisplayMode mode);

    BatteryStyle batteryStyle() const;
    void setBatteryStyle(BatteryStyle style);

    // The first read without a stored mode migrates the legacy label switch and stores the result.
    StatusIdentityMode identityMode() const;
    void setIdentityMode(StatusIdentityMode mode);

    bool showsResetForecast() const;
    void setShowsResetForecast(bool shows);
    bool showsResetCountdownInStatusBar() const;
    void setShowsResetCountdownInStatusBar(bool shows);
    bool hasShownAutoRefreshNotice() const;
    void setHasShownAutoRefreshNotice(bool shown);

    // None removes the key.
    std::optional<Date> lastUpdateCheckSuccess() const;
    void setLastUpdateCheckSuccess(std::optional<Date> date);
    std::optional<Date> lastUpdateCheckFailure() const;
    void setLastUpdateCheckFailure(std::optional<Date> date);

    // An empty text is stored as given but reads as none.
    std::optional<QString> lastPromptedVersion() const;
    void setLastPromptedVersion(const std::optional<QString> &version);

    // Stored as data holding the record's JSON document. A document that does not decode reads
    // as none and stays until the next write; none, or a value that cannot be stored whole,
    // removes the key.
    std::optional<QuotaResetNotificationState> quotaResetNotificationState() const;
    void setQuotaResetNotificationState(const std::optional<QuotaResetNotificationState> &state);
    std::optional<CodexResetCache> resetCalendarCache() const;
    void setResetCalendarCache(const std::optional<CodexResetCache> &cache);

    // A screen's UUID in canonical upper-case form; none for a text that is no UUID.
    static std::optional<QString> canonicalDisplayID(const QString &text);
    // A screen's UUID, always in canonical upper-case form; a text that is no UUID removes the key.
    std::optional<QString> islandDisplayID() const;
    void setIslandDisplayID(const std::optional<QString> &id);
    // Trimmed of blanks and line ends; nothing left removes the key.
    std::optional<QString> islandDisplayName() const;
    void setIslandDisplayName(const std::optional<QString> &name);

private:
    SettingsStore *defaults_;
};
