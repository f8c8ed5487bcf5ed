#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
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

    explicit TaskStatusStore(SettingsStore &defaults) : defaults_(&defaults) {}
    SettingsStore &defaults() const { return *defaults_; }

    // None when absent, not bytes, or not a state's JSON.
    std::optional<TaskNotificationState> notificationState() const;
    void setNotificationState(const std::optional<TaskNotificationState> &state);

    // Stored as ascending string arrays; an empty set removes its key, and a value of another
    // type reads as the empty set.
    QSet<QString> hiddenDesktopThreadIDs() const { return stringSet(hiddenDesktopThreadIDsKey); }
    void setHiddenDesktopThreadIDs(const QSet<QString> &ids) { setStringSet(hiddenDesktopThreadIDsKey, ids); }
    QSet<QString> collapsedDesktopThreadGroupIDs() const { return stringSet(collapsedDesktopThreadGroupIDsKey); }
    void setCollapsedDesktopThreadGroupIDs(const QSet<QString> &ids) {
        setStringSet(collapsedDesktopThreadGroupIDsKey, ids);
    }
    QSet<QString> expandedDesktopThreadGroupIDs() const { return stringSet(expandedDesktopThreadGroupIDsKey); }
    void setExpandedDesktopThreadGroupIDs(const QSet<QString> &ids) {
        setStringSet(expandedDesktopThreadGroupIDsKey, ids);
    }

private:
    QSet<QString> stringSet(const QString &key) const;
    void setStringSet(const QString &key, const QSet<QString> &ids);

    SettingsStore *defaults_;
};
