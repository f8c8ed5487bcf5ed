/*
 * Turns one quota window into the strings its row shows, using the struct's stored language,
 * moment and time zone. secondaryResetLabel uses a weekday-and-time form only for weekly windows
 * and otherwise defers to primaryResetLabel. Both reset labels fall back to missingResetLabel when
 * a window has no reset time.
 */
#include "BrindleUI/Panel/QuotaRowTexts.h"

#include "BrindleCore/Panel/StatusPanelResetSummary.h"
#include "BrindleCore/Panel/StatusPanelTexts.h"
#include "BrindleUI/Formatters/ResetCountdownFormatter.h"

bool QuotaRowTexts::allUnknown(const StatusPanelQuotaData &data) {
    // A static helper so the caller can compute allResetsUnknown once from all windows before
    // building the struct.
    return StatusPanelResetSummary::make(data.windows()).allUnknown;
}

QString QuotaRowTexts::percent(const StatusPanelQuotaWindow &window) const {
    // Example: remainingPercent 42 gives "42%".
    return QString::number(window.remainingPercent) + u'%';
}

QString QuotaRowTexts::windowLabel(const StatusPanelQuotaWindow &window) const {
    return StatusPanelTexts::windowLabel(StatusPanelQuotaWindowKinds::fromWindowDuration(window.windowDuration),
                                         text.language);
}

std::optional<QString> QuotaRowTexts::missingResetLabel(const StatusPanelQuotaWindow &window) const {
    // No line either when the section already reports unknown resets once, or when the window
    // still has more than 99 percent left.
    if (allResetsUnknown || window.remainingPercent > 99) return std::nullopt;
    return StatusPanelTexts::resetTimeNotReceived(text.language);
}

std::optional<QString> QuotaRowTexts::primaryResetLabel(const StatusPanelQuotaWindow &window) const {
    if (!window.resetsAt) return missingResetLabel(window);
    const std::optional<QString> value =
        ResetCountdownFormatter::panelCountdownValue(window.resetsAt, now, text.language);
    // A reset time the formatter cannot express gives "--" rather than no line, so the row keeps
    // its height.
    return value ? text.resetsIn(*value) : QStringLiteral("--");
}

std::optional<QString> QuotaRowTexts::secondaryResetLabel(const StatusPanelQuotaWindow &window) const {
    if (!window.resetsAt) return missingResetLabel(window);
    if (StatusPanelQuotaWindowKinds::fromWindowDuration(window.windowDuration) == StatusPanelQuotaWindowKind::weekly) {
        const std::optional<QString> value =
            ResetCountdownFormatter::weeklyResetValue(window.resetsAt, timeZone, text.language);
        return value ? text.weeklyReset(*value) : QStringLiteral("--");
    }
    return primaryResetLabel(window);
}
