#include "BrindleCore/SessionLog/QuotaResetNotificationState.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
const QString armedKey = QStringLiteral("isArmed");
const QString cycleStartKey = QStringLiteral("lastObservedCycleStart");
} // namespace

QByteArray QuotaResetNotificationState::encode() const {
    QJsonObject object{{armedKey, isArmed}};
    if (lastObservedCycleStart) object.insert(cycleStartKey, lastObservedCycleStart->secondsSince2001());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QuotaResetNotificationState> QuotaResetNotificationState::decode(const QByteArray &data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();

    const QJsonValue armed = object.value(armedKey);
    if (!armed.isBool()) return std::nullopt;
    QuotaResetNotificationState state;
    state.isArmed = armed.toBool();

    const QJsonValue cycleStart = object.value(cycleStartKey);
    if (cycleStart.isDouble())
        state.lastObservedCycleStart = Date::fromSecondsSince2001(cycleStart.toDouble());
    else if (!cycleStart.isUndefined() && !cycleStart.isNull())
        return std::nullopt;
    return state;
}
