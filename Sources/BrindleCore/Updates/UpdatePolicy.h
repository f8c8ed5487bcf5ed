#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Text/AppLanguage.h"
#include "BrindleCore/Versions/SemanticVersion.h"

#include <QString>
#include <optional>

namespace UpdatePolicy {
inline constexpr double successInterval = 86'400;
inline constexpr double failureInterval = 3'600;
inline constexpr qsizetype releaseNotesLength = 600;

// At least 24 h after the last success and 1 h after the last failure. A stored time later than
// `now` counts as absent: a clock that was once wrong must not stop checks for good.
bool shouldAutomaticallyCheck(std::optional<Date> lastSuccess, std::optional<Date> lastFailure, Date now);
// Each version is offered once by automatic checks; a stored text that is no version allows it.
bool shouldPrompt(const SemanticVersion &version, const std::optional<QString> &lastPromptedVersion);
// The update alert's informative text.
QString releaseNotes(const std::optional<QString> &body, AppLanguage language);
} // namespace UpdatePolicy
