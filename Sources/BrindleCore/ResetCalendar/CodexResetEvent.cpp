/*
 * Raw-value conversions for the event's three enums, a (time, id) ordering, and event queries
 * built on latestPost: last activity, source link, notice keys and whether an announcement is
 * upcoming. Each query takes "now" from its caller.
 */
#include "BrindleCore/ResetCalendar/CodexResetEvent.h"

#include <algorithm>

namespace CodexResetEventKinds {
// In each of the three conversions, toRawValue sends every value other than the first case to the
// second string; fromRawValue is case-sensitive and returns none for any other text.
QString toRawValue(CodexResetEventKind kind) {
    return kind == CodexResetEventKind::directReset ? QStringLiteral("direct_reset") : QStringLiteral("reset_credit");
}
std::optional<CodexResetEventKind> fromRawValue(const QString &rawValue) {
    if (rawValue == u"direct_reset") return CodexResetEventKind::directReset;
    if (rawValue == u"reset_credit") return CodexResetEventKind::resetCredit;
    return std::nullopt;
}
} // namespace CodexResetEventKinds

namespace CodexResetEventStatuses {
QString toRawValue(CodexResetEventStatus status) {
    return status == CodexResetEventStatus::announced ? QStringLiteral("announced") : QStringLiteral("confirmed");
}
std::optional<CodexResetEventStatus> fromRawValue(const QString &rawValue) {
    if (rawValue == u"announced") return CodexResetEventStatus::announced;
    if (rawValue == u"confirmed") return CodexResetEventStatus::confirmed;
    return std::nullopt;
}
} // namespace CodexResetEventStatuses

namespace CodexResetConfirmationBases {
QString toRawValue(CodexResetConfirmationBasis basis) {
    return basis == CodexResetConfirmationBasis::sourcePost ? QStringLiteral("source_post")
                                                            : QStringLiteral("receipt_review");
}
std::optional<CodexResetConfirmationBasis> fromRawValue(const QString &rawValue) {
    if (rawValue == u"source_post") return CodexResetConfirmationBasis::sourcePost;
    if (rawValue == u"receipt_review") return CodexResetConfirmationBasis::receiptReview;
    return std::nullopt;
}
} // namespace CodexResetConfirmationBases

namespace CodexResetOrder {
// Times decide first. Only equal times compare ids, as code-point sequences after NFC composition.
// Passing b before a makes the call true when a's id sorts after b's; for example, at equal times,
// id "b" is later than id "a".
bool isLater(Date aTime, const QString &aId, Date bTime, const QString &bId) {
    if (aTime != bTime) return aTime > bTime;
    // UTF-16 order differs from code-point order above the basic plane, hence UCS-4.
    const auto a = aId.normalized(QString::NormalizationForm_C).toUcs4();
    const auto b = bId.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}
} // namespace CodexResetOrder

std::optional<CodexResetPost> CodexResetEvent::latestPost() const {
    const CodexResetPost *best = nullptr;
    for (const CodexResetPost &post : posts)
        if (!best || CodexResetOrder::isLater(post.publishedAt, post.id, best->publishedAt, best->id)) best = &post;
    if (!best) return std::nullopt;
    return *best;
}

Date CodexResetEvent::activityAt() const {
    // For example, created 10:00, confirmed 12:00 and newest post 11:00 give 12:00.
    Date latest = createdAt;
    if (confirmedAt) latest = std::max(latest, *confirmedAt);
    if (const auto post = latestPost()) latest = std::max(latest, post->publishedAt);
    return latest;
}

std::optional<QUrl> CodexResetEvent::sourceURL(const ResetCalendarSettings &settings) const {
    const auto post = latestPost();
    if (!post) return std::nullopt;
    return post->sourceURL(settings);
}

namespace {
// The key format is kind|status|id, for example "direct_reset|announced|p42".
QString noticeKeyOf(CodexResetEventKind kind, CodexResetEventStatus status, const QString &id) {
    return CodexResetEventKinds::toRawValue(kind) + u'|' + CodexResetEventStatuses::toRawValue(status) + u'|' + id;
}
} // namespace

QString CodexResetEvent::noticeKey(CodexResetEventStatus withStatus) const {
    const auto post = latestPost();
    // The status is a parameter, so a caller can build the key the event would have under another
    // status. Without posts the event id stands in.
    return noticeKeyOf(type, withStatus, post ? post->id : id);
}

// Unlike noticeKey, an event without posts yields no keys here.
QStringList CodexResetEvent::noticeKeys() const {
    QStringList keys;
    keys.reserve(posts.size());
    for (const CodexResetPost &post : posts)
        keys.append(noticeKeyOf(type, status, post.id));
    return keys;
}

// Only announced events qualify, and not when their last activity lies more than 300 s (five
// minutes) after now. With a schedule, an event is upcoming until its through date; without one,
// for 259200 s (three days) after its last activity.
bool CodexResetEvent::isUpcoming(Date now) const {
    if (status != CodexResetEventStatus::announced) return false;
    const Date activity = activityAt();
    if (activity > now.addingSeconds(300)) return false;
    if (schedule) return schedule->through > now;
    return now.secondsSince(activity) <= 259200;
}
