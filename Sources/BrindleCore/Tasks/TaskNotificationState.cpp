/*
 * Converts the notification state to and from compact JSON. toJson writes both sets through
 * sortedArray, and fromJson rebuilds them through stringSet. Parsing is all or nothing: bad JSON,
 * a non-object document, a non-number timestamp, or any set that fails stringSet yields no state.
 */
#include "BrindleCore/Tasks/TaskNotificationState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace {
// QSet iterates in hash order, so sorting first makes equal sets produce the same array.
QJsonArray sortedArray(const QSet<QString> &set) {
    QStringList values(set.cbegin(), set.cend());
    std::sort(values.begin(), values.end());
    return QJsonArray::fromStringList(values);
}

// A single non-string element rejects the whole array. Duplicate strings collapse, so ["a","a"]
// becomes {"a"}.
std::optional<QSet<QString>> stringSet(const QJsonValue &value) {
    if (!value.isArray()) return std::nullopt;
    QSet<QString> set;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString()) return std::nullopt;
        set.insert(element.toString());
    }
    return set;
}
} // namespace

QByteArray TaskNotificationState::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("lastScannedAt"), lastScannedAt.secondsSince2001());
    object.insert(QStringLiteral("unfinishedSessionUUIDs"), sortedArray(unfinishedSessionUUIDs));
    object.insert(QStringLiteral("notifiedSessionUUIDs"), sortedArray(notifiedSessionUUIDs));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<TaskNotificationState> TaskNotificationState::fromJson(const QByteArray &json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue scannedAt = object.value(QStringLiteral("lastScannedAt"));
    // QJsonValue keeps every JSON number as a double, so an integral value such as 0 passes this
    // check too.
    if (!scannedAt.isDouble()) return std::nullopt;
    const auto unfinished = stringSet(object.value(QStringLiteral("unfinishedSessionUUIDs")));
    const auto notified = stringSet(object.value(QStringLiteral("notifiedSessionUUIDs")));
    if (!unfinished || !notified) return std::nullopt;
    return TaskNotificationState{Date::fromSecondsSince2001(scannedAt.toDouble()), *unfinished, *notified};
}
