#include "BrindleCore/Tasks/TaskStatusStore.h"

#include <QStringList>
#include <algorithm>

std::optional<TaskNotificationState> TaskStatusStore::notificationState() const {
    const auto json = defaults_->data(notificationStateKey);
    if (!json) return std::nullopt;
    return TaskNotificationState::fromJson(*json);
}

void TaskStatusStore::setNotificationState(const std::optional<TaskNotificationState> &state) {
    if (!state) {
        defaults_->removeValue(notificationStateKey);
        return;
    }
    defaults_->setValue(notificationStateKey, state->toJson());
}

QSet<QString> TaskStatusStore::stringSet(const QString &key) const {
    const auto values = defaults_->stringArray(key);
    if (!values) return {};
    return QSet<QString>(values->cbegin(), values->cend());
}

void TaskStatusStore::setStringSet(const QString &key, const QSet<QString> &ids) {
    if (ids.isEmpty()) {
        defaults_->removeValue(key);
        return;
    }
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    defaults_->setValue(key, sorted);
}
