/*
 * Strict typed readers for QJsonValue. Each one checks the JSON type and range, writes out only on
 * success, and otherwise returns an Error built by mismatch() that names the key. member() fetches
 * the value the other readers then check. fromUnsigned and uuidText are their counterparts for
 * writing.
 */
#include "BrindleCore/InputTools/StoredJson.h"

#include <cmath>
#include <limits>

namespace StoredJson {
namespace {
Error mismatch(const QString &key, const char *expected) {
    return Error{QStringLiteral("\"%1\": expected %2").arg(key, QLatin1String(expected))};
}
} // namespace

std::optional<Error> member(const QJsonObject &object, const QString &key, QJsonValue &out) {
    const auto it = object.constFind(key);
    // A key that is present but holds null is not missing here: it is returned and then fails in
    // the type reader.
    if (it == object.constEnd()) return Error{QStringLiteral("\"%1\" is missing").arg(key)};
    out = *it;
    return std::nullopt;
}

std::optional<Error> string(const QJsonValue &value, const QString &key, QString &out) {
    if (!value.isString()) return mismatch(key, "a string");
    out = value.toString();
    return std::nullopt;
}

std::optional<Error> boolean(const QJsonValue &value, const QString &key, bool &out) {
    if (!value.isBool()) return mismatch(key, "a boolean");
    out = value.toBool();
    return std::nullopt;
}

std::optional<Error> unsignedInteger(const QJsonValue &value, const QString &key, std::uint64_t highest,
                                     std::uint64_t &out) {
    if (!value.isDouble()) return mismatch(key, "a number");
    const double d = value.toDouble();
    // Rejects NaN, infinities, negatives and fractions such as 3.5.
    if (!std::isfinite(d) || d < 0 || std::trunc(d) != d) return mismatch(key, "a whole number");
    // Integers up to 2^63 - 1 are held exactly; beyond that only a double can hold the number.
    const qint64 whole = value.toInteger(-1);
    constexpr double twoTo64 = 18446744073709551616.0;
    // No exact qint64 came back, so the double itself must be cast. From 2^64 up that cast cannot
    // fit, so a value like 1e20 is refused here.
    if (whole < 0 && d >= twoTo64) return mismatch(key, "a number in range");
    // For example, 2^63 does not fit qint64, so toInteger gives -1 and the result is cast from d
    // to 9223372036854775808.
    const std::uint64_t result = whole >= 0 ? static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(d);
    if (result > highest) return mismatch(key, "a number in range");
    out = result;
    return std::nullopt;
}

std::optional<Error> signedInteger(const QJsonValue &value, const QString &key, qint64 &out) {
    if (!value.isDouble()) return mismatch(key, "a number");
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d) return mismatch(key, "a whole number");
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 whole = value.toInteger(sentinel);
    // toInteger returns the sentinel when the number does not fit qint64, so the sentinel counts
    // as a value only when d really is -2^63. A value like 1e19 is refused.
    if (whole == sentinel && d != static_cast<double>(sentinel)) return mismatch(key, "a number in range");
    out = whole;
    return std::nullopt;
}

std::optional<Error> uuid(const QJsonValue &value, const QString &key, QUuid &out) {
    QString text;
    if (auto error = string(value, key, text)) return error;
    const QUuid parsed = QUuid::fromString(text);
    // fromString also accepts other forms, so the text must be 36 characters long and match the
    // canonical text of what was parsed, ignoring case. Braced or otherwise different text is
    // refused.
    if (text.size() != 36 || uuidText(parsed).compare(text, Qt::CaseInsensitive) != 0) return mismatch(key, "a UUID");
    out = parsed;
    return std::nullopt;
}

QJsonValue fromUnsigned(std::uint64_t value) {
    // Values up to the qint64 maximum are stored as integers; larger ones only as a double, which
    // may round.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return QJsonValue(static_cast<qint64>(value));
    return QJsonValue(static_cast<double>(value));
}

QString uuidText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace StoredJson
