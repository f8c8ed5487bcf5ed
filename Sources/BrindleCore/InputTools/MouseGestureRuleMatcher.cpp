/*
 * Chooses which gesture rule answers a stroke sequence in a given application. `firstMatch` walks
 * the rules in order, skipping unusable ones and requiring exact stroke equality and an
 * application filter that `matches` admits. `matches` splits the filter and hands each piece to
 * `wildcardMatches`. `firstImmediateMatch` only narrows firstMatch's answer. No state is kept
 * between calls.
 */
#include "BrindleCore/InputTools/MouseGestureRuleMatcher.h"

namespace MouseGestureRuleMatcher {

std::optional<MouseGestureRule> firstMatch(const QList<MouseGestureDirection> &sequence,
                                           const std::optional<QString> &applicationId,
                                           const QList<MouseGestureRule> &rules) {
    for (const MouseGestureRule &rule : rules) {
        // A rule without strokes would otherwise answer every drag that ends before a stroke.
        if (!rule.isEnabled || !rule.hasValidShortcut() || !rule.hasValidGesture()) continue;
        // Strokes must be equal element for element, so a one-stroke rule never answers a
        // two-stroke sequence that starts with its stroke.
        if (rule.gesture != sequence) continue;
        if (matches(rule.appFilter, applicationId)) return rule;
    }
    return std::nullopt;
}

std::optional<MouseGestureRule> firstImmediateMatch(const QList<MouseGestureDirection> &sequence,
                                                    const std::optional<QString> &applicationId,
                                                    const QList<MouseGestureRule> &rules) {
    auto rule = firstMatch(sequence, applicationId, rules);
    if (rule && rule->firesImmediately) return rule;
    return std::nullopt;
}

bool matches(const QString &filter, const std::optional<QString> &applicationId) {
    // A missing id becomes the empty text, which "*" still admits.
    const QString target = applicationId.value_or(QString()).toLower();
    for (const QString &piece : filter.split(u'|', Qt::SkipEmptyParts))
        if (wildcardMatches(piece.trimmed(), target)) return true;
    return false;
}

// Greedy scan that remembers only the latest star: on a mismatch, that star takes one more
// character and matching resumes after it. For "a*c" against "abc": "a" matches, the star is noted
// at text position 1, "c" fails against "b", so the star takes "b", and "c" then matches.
bool wildcardMatches(const QString &pattern, const QString &target) {
    const QString p = pattern.toLower();
    const QString t = target.toLower();
    qsizetype pi = 0, ti = 0;
    qsizetype star = -1, starText = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == u'*') {
            star = pi++;
            starText = ti;
        } else if (pi < p.size() && p[pi] == t[ti]) {
            ++pi;
            ++ti;
        } else if (star >= 0) {
            pi = star + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    // Once the text is used up, any pattern left may only be stars: "ab*" matches "ab", but "abc"
    // does not.
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

} // namespace MouseGestureRuleMatcher
