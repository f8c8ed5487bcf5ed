#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>
#include <array>
#include <optional>

// How a schedule's window is meant.
enum class CodexResetSchedulePrecision { exact, approximate, deadline, date, window };

namespace CodexResetSchedulePrecisions {
inline constexpr std::array<CodexResetSchedulePrecision, 5> allCases = {
    CodexResetSchedulePrecision::exact, CodexResetSchedulePrecision::approximate, CodexResetSchedulePrecision::deadline,
    CodexResetSchedulePrecision::date, CodexResetSchedulePrecision::window};
QString toRawValue(CodexResetSchedulePrecision precision);
std::optional<CodexResetSchedulePrecision> fromRawValue(const QString &rawValue); // case-sensitive
} // namespace CodexResetSchedulePrecisions

// When an announced reset is expected.
struct CodexResetSchedule {
    CodexResetSchedulePrecision precision = CodexResetSchedulePrecision::exact;
    Date from;
    Date through;  // not before `from` in a valid feed
    QString label; // the service's own wording, shown unchanged in Chinese

    // Chinese: `label`; English: a sentence in Beijing time built from the precision.
    QString timeText(AppLanguage language) const;

    bool operator==(const CodexResetSchedule &) const = default;
};
