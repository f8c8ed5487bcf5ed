/*
 * Saves an update's outcome as a small compact JSON object and reads it back once at the next
 * launch. write stores either the waiter's status or root's status and last line, never both. take
 * deletes the file before decoding and prefers the root fields when present.
 */
#include "BrindleUpdate/UpdateOutcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
const QString versionKey = QStringLiteral("version");
const QString statusKey = QStringLiteral("status");
const QString rootStatusKey = QStringLiteral("rootStatus");
const QString rootSaidKey = QStringLiteral("rootSaid");
} // namespace

bool UpdateOutcome::write(const QString &path, const UpdateOutcome &outcome) {
    // A failed mkpath is not checked here; it surfaces when open or commit fails.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QJsonObject object{{versionKey, outcome.version}};
    // Root's answer has no waiter status: a version that knows only those reads no outcome here
    // rather than a wrong one.
    if (outcome.rootStatus) {
        object.insert(rootStatusKey, *outcome.rootStatus);
        object.insert(rootSaidKey, outcome.rootSaid);
    } else {
        object.insert(statusKey, outcome.status);
    }
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // commit puts the file in place only when every write succeeded, so a reader never sees half
    // an object.
    return file.commit();
}

std::optional<UpdateOutcome> UpdateOutcome::take(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // At most 4096 bytes are read; a longer file is cut short and then fails to decode.
    const QByteArray bytes = file.read(4096);
    file.close();
    QFile::remove(path); // reported once, whatever it holds
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const QJsonValue version = object.value(versionKey);
    // Unparsable bytes give an empty object, so they end here with no outcome.
    if (!version.isString()) return std::nullopt;
    const QJsonValue rootStatus = object.value(rootStatusKey);
    // JSON numbers decode as doubles; toInt converts them.
    if (rootStatus.isDouble())
        return refusedByRoot(version.toString(), rootStatus.toInt(), object.value(rootSaidKey).toString());
    const QJsonValue status = object.value(statusKey);
    if (!status.isDouble()) return std::nullopt;
    return UpdateOutcome{version.toString(), status.toInt()};
}
