/*
 * Converts the reset detector's per-provider state to compact JSON and back. readNumber makes
 * absent or null members decode as none, while a wrongly typed member rejects the whole value.
 */
#include "BrindleCore/SessionLog/QuotaResetNotificationState.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
const QString armedKey = QStringLiteral("isArmed");
const QString cycleStartKey = QStringLiteral("lastObservedCycleStart");
const QString windowLengthKey = QStringLiteral("lastObservedWindowLength");

// A missing or null member is none; a member of another type makes the whole value unreadable.
bool readNumber(const QJsonObject &object, const QString &key, std::optional<double> &number) {
    const QJsonValue value = object.value(key);
    if (value.isDouble()) {
        number = value.toDouble();
        return true;
    }
    return value.isUndefined() || value.isNull();
}
} // namespace

QByteArray QuotaResetNotificationState::encode() const {
    QJsonObject object{{armedKey, isArmed}};
    // Members without a value are left out rather than written as null. The date is written as
    // seconds since 2001, the scale decode reads back with fromSecondsSince2001.
    if (lastObservedCycleStart) object.insert(cycleStartKey, lastObservedCycleStart->secondsSince2001());
    if (lastObservedWindowLength) object.insert(windowLengthKey, *lastObservedWindowLength);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QuotaResetNotificationState> QuotaResetNotificationState::decode(const QByteArray &data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();

    const QJsonValue armed = object.value(armedKey);
    // A missing isArmed is as unreadable as a wrongly typed one, since unlike the other members it
    // has no none.
    if (!armed.isBool()) return std::nullopt;
    QuotaResetNotificationState state;
    state.isArmed = armed.toBool();

    std::optional<double> cycleStart;
    if (!readNumber(object, cycleStartKey, cycleStart)) return std::nullopt;
    if (cycleStart) state.lastObservedCycleStart = Date::fromSecondsSince2001(*cycleStart);
    if (!readNumber(object, windowLengthKey, state.lastObservedWindowLength)) return std::nullopt;
    // A zero or negative length is refused, because the detector only uses positive lengths to
    // derive and compare cycle starts.
    if (state.lastObservedWindowLength && *state.lastObservedWindowLength <= 0) return std::nullopt;
    return state;
}
