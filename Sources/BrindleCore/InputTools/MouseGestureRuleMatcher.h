#pragma once

#include "BrindleCore/InputTools/MouseGestureRule.h"

#include <QList>
#include <QString>
#include <optional>

// Picks the rule for a gesture in the frontmost application. Application ids are desktop-file
// ids; an unknown application is matched as the empty id.
namespace MouseGestureRuleMatcher {

// The first rule, in list order, that is enabled, has a valid shortcut and one or two strokes equal
// to `sequence`, and whose filter admits the application.
std::optional<MouseGestureRule> firstMatch(const QList<MouseGestureDirection> &sequence,
                                           const std::optional<QString> &applicationId,
                                           const QList<MouseGestureRule> &rules);
// `firstMatch` when that rule fires during the drag; an earlier rule that waits for the release
// hides a later immediate one.
std::optional<MouseGestureRule> firstImmediateMatch(const QList<MouseGestureDirection> &sequence,
                                                    const std::optional<QString> &applicationId,
                                                    const QList<MouseGestureRule> &rules);
// The filter split at "|", empty pieces dropped, each trimmed: admits the id (lower-cased) when
// some piece matches it. A filter with no pieces admits nothing.
bool matches(const QString &filter, const std::optional<QString> &applicationId);
// Case-insensitive; "*" matches any run of characters, every other character only itself; the
// whole text must match.
bool wildcardMatches(const QString &pattern, const QString &target);

} // namespace MouseGestureRuleMatcher
