/*
 * Keeps settings in memory and mirrors them in a JSON file, where each key holds a one-member
 * object whose name tags the value's type. The constructor loads the file. Each change that alters
 * something, or that finds earlier changes unwritten, rewrites the whole file through QSaveFile.
 * written_ holds what the file last received, and lastFailure_ holds the latest write failure. A
 * file that cannot be read is moved aside under a UTC-timestamped name, and a partly readable one
 * is copied aside, before a write could lose what it holds.
 */
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/Foundation/CoreLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <utility>

namespace {
QJsonObject tagged(const QString &tag, const QJsonValue &value) { return QJsonObject{{tag, value}}; }

// For example, an integer 5 becomes {"integer": 5}, and bytes become Base64 text under "data"; the
// last branch handles the string list.
QJsonObject encodeValue(const SettingsValue &value) {
    return std::visit(
        [](const auto &v) -> QJsonObject {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return tagged(QStringLiteral("bool"), v);
            else if constexpr (std::is_same_v<T, qint64>)
                return tagged(QStringLiteral("integer"), v);
            else if constexpr (std::is_same_v<T, double>) {
                // JSON has no infinities or NaN; keep them as text so they survive a reload.
                if (std::isfinite(v)) return tagged(QStringLiteral("double"), v);
                // QString::number gives texts such as "inf", "-inf" and "nan", which are the forms
                // decodeValue looks for.
                return tagged(QStringLiteral("double"), QString::number(v));
            } else if constexpr (std::is_same_v<T, QString>)
                return tagged(QStringLiteral("string"), v);
            else if constexpr (std::is_same_v<T, Date>)
                return tagged(QStringLiteral("date"), v.secondsSince1970);
            else if constexpr (std::is_same_v<T, QByteArray>)
                return tagged(QStringLiteral("data"), QString::fromLatin1(v.toBase64()));
            else
                return tagged(QStringLiteral("stringArray"), QJsonArray::fromStringList(v));
        },
        value);
}

std::optional<SettingsValue> decodeValue(const QJsonValue &json) {
    // Anything but an object with exactly one member is unreadable, and so is a tag paired with
    // the wrong JSON type.
    if (!json.isObject() || json.toObject().size() != 1) return std::nullopt;
    const QJsonObject object = json.toObject();
    const QString tag = object.begin().key();
    const QJsonValue v = object.begin().value();
    if (tag == u"bool" && v.isBool()) return SettingsValue{v.toBool()};
    if (tag == u"integer" && v.isDouble()) {
        const qint64 i = v.toInteger();
        // The entry is kept only when the integer read back equals the number's whole part; a
        // number the 64-bit conversion cannot match is refused, not altered.
        if (static_cast<double>(i) != std::trunc(v.toDouble())) return std::nullopt;
        return SettingsValue{i};
    }
    if (tag == u"double" && v.isDouble()) return SettingsValue{v.toDouble()};
    if (tag == u"double" && v.isString()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        // Ordinary numbers written as text are accepted first; the three texts below cover the
        // values that are not finite.
        if (ok) return SettingsValue{d};
        const QString s = v.toString();
        if (s == u"inf") return SettingsValue{INFINITY};
        if (s == u"-inf") return SettingsValue{-INFINITY};
        if (s == u"nan") return SettingsValue{NAN};
        return std::nullopt;
    }
    if (tag == u"string" && v.isString()) return SettingsValue{v.toString()};
    if (tag == u"date" && v.isDouble()) return SettingsValue{Date::fromSecondsSince1970(v.toDouble())};
    if (tag == u"data" && v.isString()) {
        const auto result =
            QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!result) return std::nullopt;
        return SettingsValue{result.decoded};
    }
    if (tag == u"stringArray" && v.isArray()) {
        QStringList list;
        for (const auto &item : v.toArray()) {
            // A single non-string item makes the whole list unreadable.
            if (!item.isString()) return std::nullopt;
            list.append(item.toString());
        }
        return SettingsValue{list};
    }
    return std::nullopt;
}
} // namespace

JsonFileSettingsStore::JsonFileSettingsStore(QString filePath) : filePath_(std::move(filePath)) { load(); }

std::optional<SettingsValue> JsonFileSettingsStore::value(const QString &key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

bool JsonFileSettingsStore::setValue(const QString &key, const SettingsValue &value) {
    // Writing the same value again would rewrite and sync the whole file for nothing, and many
    // callers store their state after every reading.
    const auto it = values_.constFind(key);
    // An equal value is still written when hasUnwrittenChanges() is true, which gives repeated
    // calls a chance to write what an earlier failure left.
    if (it != values_.constEnd() && *it == value && !hasUnwrittenChanges()) return true;
    values_.insert(key, value);
    // The new value stays in memory even when the write fails; the result reports only on the
    // write.
    return write();
}

bool JsonFileSettingsStore::removeValue(const QString &key) {
    // Removing an absent key writes only when hasUnwrittenChanges() is true.
    if (values_.remove(key) == 0 && !hasUnwrittenChanges()) return true;
    return write();
}

// Changes memory only, putting back `before` or removing the key when there was none; the file
// follows at the next write.
void JsonFileSettingsStore::restore(const QString &key, const std::optional<SettingsValue> &before) {
    if (before)
        values_.insert(key, *before);
    else
        values_.remove(key);
}

QStringList JsonFileSettingsStore::keys() const {
    QStringList list = values_.keys();
    list.sort();
    return list;
}

QByteArray JsonFileSettingsStore::encode(const QHash<QString, SettingsValue> &values) {
    QJsonObject root;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        root.insert(it.key(), encodeValue(it.value()));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<QHash<QString, SettingsValue>>
JsonFileSettingsStore::decode(const QByteArray &bytes, bool *hadUnreadableEntries, QStringList *unreadableKeys) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(bytes, &error);
    // Unparsable bytes, or a top level that is not an object, reject the whole file; bad members
    // are skipped instead.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    QHash<QString, SettingsValue> values;
    bool skipped = false;
    const QJsonObject root = document.object();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        if (auto value = decodeValue(it.value())) {
            values.insert(it.key(), *value);
        } else {
            skipped = true;
            // Keys are appended, never reset, so the caller's list accumulates.
            if (unreadableKeys) unreadableKeys->append(it.key());
        }
    }
    if (hadUnreadableEntries) *hadUnreadableEntries = skipped;
    return values;
}

void JsonFileSettingsStore::load() {
    QFile file(filePath_);
    // A missing file means empty settings, and nothing is kept aside.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(QStringLiteral("unreadable"));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    bool skipped = false;
    auto decoded = decode(bytes, &skipped, &unreadableKeys_);
    if (!decoded) {
        keepAside(QStringLiteral("unreadable"));
        return;
    }
    values_ = std::move(*decoded);
    // Freshly loaded values count as already written.
    written_ = values_;
    // Some entries could not be read: keep the whole file as it was before the next write drops them.
    if (skipped) {
        const QString kept = filePath_ + QStringLiteral(".partly-unreadable-") +
                             QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        // This is a copy, not a rename, because the readable part stays in use and the file
        // remains where the next write goes.
        if (QFile::copy(filePath_, kept)) keptUnreadableFilePath_ = kept;
    }
}

void JsonFileSettingsStore::keepAside(const QString &reason) {
    const QString kept = filePath_ + u'.' + reason + u'-' +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    // Moving the file away stops the next write from replacing it; if the rename fails, the file
    // stays in place and a later write replaces it.
    if (QFile::rename(filePath_, kept)) {
        qCWarning(coreLog) << "The settings file" << filePath_ << "was" << reason << "and is kept as" << kept;
        keptUnreadableFilePath_ = kept;
    } else {
        qCWarning(coreLog) << "The settings file" << filePath_ << "was" << reason << "and could not be kept aside";
    }
}

bool JsonFileSettingsStore::commit(QSaveFile &file) { return file.commit(); }

bool JsonFileSettingsStore::write() {
    // Parent folders are created first, since the settings folder may not exist yet.
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSaveFile file(filePath_);
    const auto failed = [this](const QString &reason) {
        // Only the first failure in a run is logged; a success clears lastFailure_, so the next
        // failure is logged again.
        if (!lastFailure_) qCWarning(coreLog) << "Could not write the settings file" << filePath_ << "-" << reason;
        lastFailure_ = SettingsWriteFailure{filePath_, reason};
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    const QByteArray bytes = encode(values_);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        // Cancelling discards the temporary file and leaves the existing settings file untouched.
        file.cancelWriting();
        return failed(reason);
    }
    if (!commit(file)) return failed(file.errorString());
    lastFailure_.reset();
    written_ = values_;
    return true;
}
