#pragma once

#include "BrindleCore/Settings/Setting.h"
#include "BrindleCore/Tasks/TaskNotificationState.h"

#include <QSet>
#include <QString>
#include <optional>

// The task tracker's memory in the user's settings. It keeps no copy: every read goes to the
// settings and every write straight back, so two stores over the same settings agree.
class TaskStatusStore {
public:
    static inline const QString notificationStateKey = QStringLiteral("taskStatusNotificationState");
    static inline const QString hiddenDesktopThreadIDsKey = QStringLiteral("desktopHiddenThreadIDs");
    static inline const QString collapsedDesktopThreadGroupIDsKey = QStringLiteral("desktopCollapsedThreadGroupIDs");
    static inline const QString expandedDesktopThreadGroupIDsKey = QStringLiteral("desktopExpandedThreadGroupIDs");

    // `defaults` must outlive the store.
    explicit TaskStatusStore(SettingsStore &defaults);

    // None when absent, not bytes, or not a state's JSON; kept as the state's JSON in bytes, and
    // none by leaving the key out.
    Setting<std::optional<TaskNotificationState>> notificationState;
    // Kept as ascending text lists; an empty set leaves its key out, and a value of another type
    // reads as the empty set.
    Setting<QSet<QString>> hiddenDesktopThreadIDs;
    Setting<QSet<QString>> collapsedDesktopThreadGroupIDs;
    Setting<QSet<QString>> expandedDesktopThreadGroupIDs;
};
