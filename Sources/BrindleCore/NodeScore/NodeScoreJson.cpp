/*
 * Converts node-score runs to and from the stored JSON array. encode writes every field and leaves
 * out optional numbers and metric scores that are absent. decode checks each member's type in a
 * fixed order and stops at the first bad one, with a message naming it. decodeList parses the
 * bytes and fails the whole list on the first bad record. Every number must be finite, and version
 * must also be a whole number within int range.
 */
#include "BrindleCore/NodeScore/NodeScoreJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using Decoded = Result<NodeScore, QString>;

// This one message serves every required member that is absent or has the wrong type.
QString missing(QStringView key) { return u"the member \"%1\" is missing or has the wrong type"_s.arg(key); }

// Only JSON numbers pass, and only finite ones; strings, booleans, null and absent values give
// none.
std::optional<double> finiteNumber(const QJsonValue &value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

// Absent and null both mean none; anything but a number is an error.
Result<std::optional<double>, bool> optionalNumber(const QJsonObject &object, QStringView key) {
    const QJsonValue value = object.value(key);
    // The bool error value carries nothing; callers build their own message from the key.
    if (value.isUndefined() || value.isNull()) return Result<std::optional<double>, bool>::success(std::nullopt);
    const auto number = finiteNumber(value);
    if (!number) return Result<std::optional<double>, bool>::failure(false);
    return Result<std::optional<double>, bool>::success(number);
}

std::optional<int> integer(const QJsonValue &value) {
    const auto number = finiteNumber(value);
    // Rejects fractions and values outside int: 1.5 and 3e9 give none, while 2.0 gives 2, so the
    // cast below cannot overflow.
    if (!number || std::trunc(*number) != *number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

Result<NodeMetric, QString> decodeMetric(const QJsonValue &value) {
    using R = Result<NodeMetric, QString>;
    if (!value.isObject()) return R::failure(u"a metric is not an object"_s);
    const QJsonObject object = value.toObject();
    // A metric's score may be absent or null, which both mean unmeasured; a string detail is
    // always required.
    const auto score = optionalNumber(object, u"score");
    if (!score) return R::failure(missing(u"score"));
    const QJsonValue detail = object.value(u"detail");
    if (!detail.isString()) return R::failure(missing(u"detail"));
    return R::success(NodeMetric::stored(score.value(), detail.toString()));
}

} // namespace

QJsonObject NodeScoreJson::encode(const NodeScore &score) {
    QJsonArray metrics;
    for (const NodeMetric &metric : score.metrics) {
        QJsonObject object{{u"detail"_s, metric.detail}};
        // An unmeasured score is left out rather than written as null; decode reads either form as
        // none.
        if (metric.score) object.insert(u"score"_s, *metric.score);
        metrics.append(object);
    }
    QJsonObject object{
        {u"id"_s, score.id.toString(QUuid::WithoutBraces).toUpper()},
        {u"name"_s, score.name},
        {u"date"_s, score.date.secondsSince2001()},
        {u"metrics"_s, metrics},
        {u"source"_s, score.source},
        {u"evidence"_s, score.evidence},
        {u"version"_s, score.version},
        {u"cancelled"_s, score.cancelled},
    };
    // Absent optional numbers are left out of the object, and decode reads an absent member as
    // none.
    if (score.downloadMB) object.insert(u"downloadMB"_s, *score.downloadMB);
    if (score.historicalTotal) object.insert(u"historicalTotal"_s, *score.historicalTotal);
    return object;
}

Decoded NodeScoreJson::decode(const QJsonValue &value) {
    if (!value.isObject()) return Decoded::failure(u"a record is not an object"_s);
    const QJsonObject object = value.toObject();
    NodeScore score;

    const QJsonValue id = object.value(u"id");
    // Only the 36-character form without braces is accepted; a braced id, at 38 characters, fails
    // here.
    if (!id.isString() || id.toString().size() != 36) return Decoded::failure(missing(u"id"));
    score.id = QUuid::fromString(id.toString());
    // fromString gives a null uuid for text it cannot parse. A null result therefore fails unless
    // the text is the literal compared here.
    if (score.id.isNull() && id.toString() != u"00000000-0000-0000-0000-000000000000")
        return Decoded::failure(missing(u"id"));

    const QJsonValue name = object.value(u"name");
    if (!name.isString()) return Decoded::failure(missing(u"name"));
    score.name = name.toString();

    const auto date = finiteNumber(object.value(u"date"));
    if (!date) return Decoded::failure(missing(u"date"));
    // date is taken as seconds since 2001, the form encode writes; any finite value is accepted.
    score.date = Date::fromSecondsSince2001(*date);

    const QJsonValue metrics = object.value(u"metrics");
    if (!metrics.isArray()) return Decoded::failure(missing(u"metrics"));
    // The number of metrics is not checked here. NodeScoreHistoryFile::load rejects records that
    // do not have exactly seven.
    for (const QJsonValue &element : metrics.toArray()) {
        auto metric = decodeMetric(element);
        // The first malformed metric fails the whole record, with that metric's reason.
        if (!metric) return Decoded::failure(metric.error());
        score.metrics.append(metric.value());
    }

    const QJsonValue source = object.value(u"source");
    if (!source.isString()) return Decoded::failure(missing(u"source"));
    score.source = source.toString();

    const QJsonValue evidence = object.value(u"evidence");
    if (!evidence.isString()) return Decoded::failure(missing(u"evidence"));
    score.evidence = evidence.toString();

    // version must be integral: 1.0 passes, 1.5 fails.
    const auto version = integer(object.value(u"version"));
    if (!version) return Decoded::failure(missing(u"version"));
    score.version = *version;

    // Absent or null gives none, but any other non-number, such as a string, fails the record.
    const auto downloadMB = optionalNumber(object, u"downloadMB");
    if (!downloadMB) return Decoded::failure(missing(u"downloadMB"));
    score.downloadMB = downloadMB.value();

    const auto historicalTotal = optionalNumber(object, u"historicalTotal");
    if (!historicalTotal) return Decoded::failure(missing(u"historicalTotal"));
    score.historicalTotal = historicalTotal.value();

    // cancelled is required, so a record without it fails instead of defaulting to false.
    const QJsonValue cancelled = object.value(u"cancelled");
    if (!cancelled.isBool()) return Decoded::failure(missing(u"cancelled"));
    score.cancelled = cancelled.toBool();

    return Decoded::success(std::move(score));
}

QByteArray NodeScoreJson::encodeList(const QList<NodeScore> &scores) {
    QJsonArray array;
    for (const NodeScore &score : scores)
        array.append(encode(score));
    // Written without indentation, as one compact array.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

Result<QList<NodeScore>, QString> NodeScoreJson::decodeList(const QByteArray &bytes) {
    using R = Result<QList<NodeScore>, QString>;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // The reason includes Qt's parse error text and the byte offset where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        return R::failure(u"the data is not valid JSON (%1 at offset %2)"_s.arg(error.errorString()).arg(error.offset));
    // Well-formed JSON whose top level is an object or other non-array is rejected as a history.
    if (!document.isArray()) return R::failure(u"the data is not a JSON array"_s);
    QList<NodeScore> scores;
    for (const QJsonValue &element : document.array()) {
        auto score = decode(element);
        // One bad record fails the whole list, so a caller never receives a partial history.
        if (!score) return R::failure(score.error());
        scores.append(std::move(score).value());
    }
    return R::success(std::move(scores));
}
