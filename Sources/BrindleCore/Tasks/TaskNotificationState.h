#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

// What completion detection remembers from one check to the next, across restarts.
struct TaskNotificationState {
    Date lastScannedAt;
    QSet<QString> unfinishedSessionUUIDs; // running at that check
    QSet<QString> notifiedSessionUUIDs;   // announced, or already finished at the first check

    bool operator==(const TaskNotificationState &) const = default;

    // {"lastScannedAt": seconds since 2001 as a number, the two sets as arrays of strings}; the
    // sets are written sorted so that equal states store equal bytes.
    QByteArray toJson() const;
    // All three keys with these types, or none; other keys are ignored and repeats collapse.
    static std::optional<TaskNotificationState> fromJson(const QByteArray &json);
};
