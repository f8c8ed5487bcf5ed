#include "BrindleUpdate/UpdateOutcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

bool UpdateOutcome::write(const QString &path, const UpdateOutcome &outcome) {
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QJsonObject object{{QStringLiteral("version"), outcome.version}, {QStringLiteral("status"), outcome.status}};
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit();
}

std::optional<UpdateOutcome> UpdateOutcome::take(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(4096);
    file.close();
    QFile::remove(path); // reported once, whatever it holds
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue status = object.value(QStringLiteral("status"));
    if (!version.isString() || !status.isDouble()) return std::nullopt;
    return UpdateOutcome{version.toString(), status.toInt()};
}
