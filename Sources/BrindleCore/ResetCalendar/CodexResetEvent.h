#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/ResetCalendar/CodexResetPost.h"
#include "BrindleCore/ResetCalendar/CodexResetSchedule.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What kind of reset an event announces: a reset for everyone, or reset credits handed out.
enum class CodexResetEventKind { directReset, resetCredit };
enum class CodexResetEventStatus { announced, confirmed };
// On what a confirmation rests: a source post, or a review of users' delivery reports.
enum class CodexResetConfirmationBasis { sourcePost, receiptReview };

namespace CodexResetEventKinds {
inline constexpr std::array<CodexResetEventKind, 2> allCases = {CodexResetEventKind::directReset,
                                                                CodexResetEventKind::resetCredit};
QString toRawValue(CodexResetEventKind kind); // "direct_reset", "reset_credit"
std::optional<CodexResetEventKind> fromRawValue(const QString &rawValue);
} // namespace CodexResetEventKinds

namespace CodexResetEventStatuses {
inline constexpr std::array<CodexResetEventStatus, 2> allCases = {CodexResetEventStatus::announced,
                                                                  CodexResetEventStatus::confirmed};
QString toRawValue(CodexResetEventStatus status); // "announced", "confirmed"
std::optional<CodexResetEventStatus> fromRawValue(const QString &rawValue);
} // namespace CodexResetEventStatuses

namespace CodexResetConfirmationBases {
inline constexpr std::array<CodexResetConfirmationBasis, 2> allCases = {CodexResetConfirmationBasis::sourcePost,
                                                                        CodexResetConfirmationBasis::receiptReview};
QString toRawValue(CodexResetConfirmationBasis basis); // "source_post", "receipt_review"
std::optional<CodexResetConfirmationBasis> fromRawValue(const QString &rawValue);
} // namespace CodexResetConfirmationBases

// One announced or confirmed reset of Codex's quota. Every query takes "now" from its caller.
struct CodexResetEvent {
    QString id;
    CodexResetEventKind type = CodexResetEventKind::directReset;
    QString label;
    CodexResetEventStatus status = CodexResetEventStatus::announced;
    QString title;
    QString scope; // may be empty
    Date createdAt;
    Date updatedAt; // kept, never used by the rules
    std::optional<Date> confirmedAt;
    std::optional<QString> occurredOn; // a day as the service writes it, shown unchanged
    std::optional<CodexResetConfirmationBasis> confirmationBasis;
    std::optional<CodexResetSchedule> schedule;
    QList<CodexResetPost> posts;
    QString url; // the event's page, exactly as written; any valid URL

    // The event's last sign of life: the latest of creation, confirmation and newest post.
    Date activityAt() const;
    // The newest post by (publication time, id); the first of equals wins.
    std::optional<CodexResetPost> latestPost() const;
    // The latest post's validated source link.
    std::optional<QUrl> sourceURL(const ResetCalendarSettings &settings = ResetCalendarSettings::standard()) const;
    // "<kind>|<status>|<latest post id, or the event id without posts>".
    QString noticeKey(CodexResetEventStatus withStatus) const;
    QString noticeKey() const { return noticeKey(status); }
    // One key per post, in the order of `posts`, each with the event's own status.
    QStringList noticeKeys() const;
    bool isUpcoming(Date now) const;

    QString kindText(AppLanguage language) const;
    QString statusText(Date now, AppLanguage language) const;
    QString timeText(Date now, AppLanguage language) const;
    QString detailText(Date now, AppLanguage language) const;
    // "M/d HH:mm" in Beijing time (Asia/Shanghai): 2026-09-22T18:00:00Z gives "9/23 02:00".
    static QString beijingTime(Date date);

    bool operator==(const CodexResetEvent &) const = default;
};

namespace CodexResetOrder {
// Is (time, id) of `a` strictly later than that of `b`? Ids compare by code points after
// canonical composition.
bool isLater(Date aTime, const QString &aId, Date bTime, const QString &bId);
} // namespace CodexResetOrder
