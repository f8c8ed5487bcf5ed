/*
 * Converts the calendar's records to and from JSON in either date form. Decoding walks the object
 * tree with Reader instances that all share one error slot. After the first failure every read
 * returns none, so each decoder reads all its members, checks failed() once, and only then unwraps
 * its optionals. Each child reader and list element extends the path, so the recorded error names
 * where reading stopped, for example events[2].posts[0].url. Encoding writes the same keys back
 * and leaves unset optional members out, so the output decodes to equal records.
 */
#include "BrindleCore/ResetCalendar/CodexResetJson.h"

#include "BrindleCore/Foundation/CheckedConversion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace CodexResetJson {

using namespace Qt::StringLiterals;

namespace {

// The date on its nearest millisecond, computed from the whole second and the milliseconds alone
// so that the same text, whatever its offset, always gives the same double.
Date wholeMilliseconds(Date date) {
    // Working from floor keeps the fraction non-negative for dates before 1970. For -0.5, whole is
    // -1 and the fraction rounds to 500 ms, which gives -0.5 again.
    const double whole = std::floor(date.secondsSince1970);
    // For example, 1.2345 gives 234.5 ms, which rounds to 235, so the date becomes 1.235.
    const double milliseconds = std::round((date.secondsSince1970 - whole) * 1000.0);
    return Date::fromSecondsSince1970(whole + milliseconds / 1000.0);
}

// Reads one object's members strictly. The first failure is kept and every later read gives
// none, so a decoder can read all members and check once at the end.
class Reader {
public:
    // error points to a slot owned by the caller; that slot must outlive this reader and every
    // child made from it.
    Reader(const QJsonObject &object, QString path, DateForm form, std::optional<CodexResetFeedError> *error)
        : object_(object), path_(std::move(path)), form_(form), error_(error) {}

    bool failed() const { return error_->has_value(); }

    // The child shares the error slot and the date form, so a failure inside a nested object also
    // stops the parent's later reads.
    Reader child(const QJsonObject &object, const QString &key) const {
        return Reader(object, pathOf(key), form_, error_);
    }
    // At the top level the path is empty, so the key stands alone. Under "events[0]", the key "id"
    // becomes "events[0].id".
    QString pathOf(const QString &key) const { return path_.isEmpty() ? key : path_ + u'.' + key; }

    std::optional<QJsonValue> required(const QString &key) {
        if (failed()) return std::nullopt;
        const QJsonValue value = object_.value(key);
        // For a required member, null is refused exactly as if the member were missing.
        if (value.isUndefined() || value.isNull())
            return fail(key, QStringLiteral("No value associated with key")), std::nullopt;
        return value;
    }
    // Absent and null both read as "not given"; `present` tells the caller whether to go on.
    std::optional<QJsonValue> optional(const QString &key) {
        if (failed()) return std::nullopt;
        const QJsonValue value = object_.value(key);
        if (value.isUndefined() || value.isNull()) return std::nullopt;
        return value;
    }

    // A missing value means an earlier failure or an absent optional member; neither records a new
    // error.
    std::optional<QString> string(const QString &key, const std::optional<QJsonValue> &value) {
        if (!value) return std::nullopt;
        if (!value->isString()) return fail(key, QStringLiteral("Expected to decode String")), std::nullopt;
        return value->toString();
    }
    std::optional<qint64> integer(const QString &key, const std::optional<QJsonValue> &value) {
        if (!value) return std::nullopt;
        // Any non-number becomes NaN, so the checked conversion refuses it and the error message
        // matches the one for a bad number.
        const double number = value->isDouble() ? value->toDouble() : NAN;
        const auto whole = checkedInteger<qint64>(number);
        // The converted value must convert back to exactly the same double, so a fraction such as
        // 2.5 is refused.
        if (!whole || static_cast<double>(*whole) != number)
            return fail(key, QStringLiteral("Expected to decode Int")), std::nullopt;
        return whole;
    }
    std::optional<Date> date(const QString &key, const std::optional<QJsonValue> &value) {
        if (!value) return std::nullopt;
        if (form_ == DateForm::secondsSince2001) {
            // The cache form needs a finite number; a NaN or an infinity stored there fails as not
            // a Double.
            if (!value->isDouble() || !std::isfinite(value->toDouble()))
                return fail(key, QStringLiteral("Expected to decode Double")), std::nullopt;
            // The same years as the downloaded form: every date read can be shown and written back.
            const Date date = Date::fromSecondsSince2001(value->toDouble());
            if (!date.isWithinCalendarYears())
                return fail(key, QStringLiteral("Date outside the years 1 to 9999")), std::nullopt;
            return date;
        }
        const auto text = string(key, value);
        if (!text) return std::nullopt;
        // ISO 8601 with or without fractional seconds; the parser takes both forms. The form is
        // written back with milliseconds, so a finer fraction is rounded to them here: what was
        // read then reads back the same from its own stored text.
        if (const auto parsed = Iso8601::parse(*text)) {
            // Rounding happens before the year check, so the check sees the value that will be
            // stored and written back.
            const Date date = wholeMilliseconds(*parsed);
            if (date.isWithinCalendarYears()) return date;
        }
        return fail(key, QStringLiteral("Invalid ISO 8601 timestamp")), std::nullopt;
    }
    std::optional<QString> link(const QString &key, const std::optional<QJsonValue> &value) {
        const auto text = string(key, value);
        if (!text) return std::nullopt;
        // Only the string's form is checked here; whether it is an accepted source link is left to
        // isValid.
        if (text->isEmpty() || !QUrl(*text, QUrl::StrictMode).isValid())
            return fail(key, QStringLiteral("Invalid URL string.")), std::nullopt;
        return text;
    }
    template <typename Enum, typename FromRaw>
    std::optional<Enum> rawValue(const QString &key, const std::optional<QJsonValue> &value, FromRaw fromRaw) {
        const auto text = string(key, value);
        if (!text) return std::nullopt;
        if (const auto parsed = fromRaw(*text)) return parsed;
        // The message ends with the offending text, for example "...invalid String value pending".
        return fail(key, QStringLiteral("Cannot initialize from invalid String value ") + *text), std::nullopt;
    }
    std::optional<QJsonObject> object(const QString &key, const std::optional<QJsonValue> &value) {
        if (!value) return std::nullopt;
        if (!value->isObject()) return fail(key, QStringLiteral("Expected to decode Dictionary")), std::nullopt;
        return value->toObject();
    }
    std::optional<QJsonArray> array(const QString &key, const std::optional<QJsonValue> &value) {
        if (!value) return std::nullopt;
        if (!value->isArray()) return fail(key, QStringLiteral("Expected to decode Array")), std::nullopt;
        return value->toArray();
    }

    void fail(const QString &key, const QString &message) {
        // Only the first failure is kept, and its path is built from this reader's own path plus
        // the key.
        if (!failed()) *error_ = CodexResetFeedError{CodexResetFeedError::Kind::decoding, message, pathOf(key)};
    }

private:
    QJsonObject object_;
    QString path_;
    DateForm form_;
    std::optional<CodexResetFeedError> *error_;
};

// Reads the elements of an array member as objects, each with its own path.
template <typename Record, typename DecodeOne>
std::optional<QList<Record>> decodeList(Reader &reader, const QString &key, DecodeOne decodeOne) {
    // The array member is required, so a missing or null list fails here with its own key.
    const auto array = reader.array(key, reader.required(key));
    if (!array) return std::nullopt;
    QList<Record> records;
    records.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        // Each element gets an indexed key such as "posts[3]", so errors inside it read
        // "events[1].posts[3].url".
        const QString elementKey = key + u'[' + QString::number(i) + u']';
        const auto object = reader.object(elementKey, array->at(i));
        // The reader has already recorded the error, so the list simply stops at the first bad
        // element.
        if (!object) return std::nullopt;
        Reader element = reader.child(*object, elementKey);
        auto record = decodeOne(element);
        if (!record) return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

std::optional<CodexResetPost> decodePost(Reader &r) {
    CodexResetPost post;
    const auto id = r.string(u"id"_s, r.required(u"id"_s));
    const auto publishedAt = r.date(u"publishedAt"_s, r.required(u"publishedAt"_s));
    const auto stage = r.string(u"stage"_s, r.required(u"stage"_s));
    const auto text = r.string(u"text"_s, r.required(u"text"_s));
    const auto originalText = r.string(u"originalText"_s, r.required(u"originalText"_s));
    const auto url = r.link(u"url"_s, r.required(u"url"_s));
    // A required read returns none only after recording a failure, so once failed() is false every
    // optional below holds a value.
    if (r.failed()) return std::nullopt;
    return CodexResetPost{*id, *publishedAt, *stage, *text, *originalText, *url};
}

std::optional<CodexResetSchedule> decodeSchedule(Reader &r) {
    const auto precision = r.rawValue<CodexResetSchedulePrecision>(u"precision"_s, r.required(u"precision"_s),
                                                                   CodexResetSchedulePrecisions::fromRawValue);
    const auto from = r.date(u"from"_s, r.required(u"from"_s));
    const auto through = r.date(u"through"_s, r.required(u"through"_s));
    const auto label = r.string(u"label"_s, r.required(u"label"_s));
    if (r.failed()) return std::nullopt;
    return CodexResetSchedule{*precision, *from, *through, *label};
}

std::optional<CodexResetEvent> decodeEvent(Reader &r) {
    CodexResetEvent event;
    const auto id = r.string(u"id"_s, r.required(u"id"_s));
    const auto type =
        r.rawValue<CodexResetEventKind>(u"type"_s, r.required(u"type"_s), CodexResetEventKinds::fromRawValue);
    const auto label = r.string(u"label"_s, r.required(u"label"_s));
    const auto status =
        r.rawValue<CodexResetEventStatus>(u"status"_s, r.required(u"status"_s), CodexResetEventStatuses::fromRawValue);
    const auto title = r.string(u"title"_s, r.required(u"title"_s));
    const auto scope = r.string(u"scope"_s, r.required(u"scope"_s));
    const auto createdAt = r.date(u"createdAt"_s, r.required(u"createdAt"_s));
    const auto updatedAt = r.date(u"updatedAt"_s, r.required(u"updatedAt"_s));
    event.confirmedAt = r.date(u"confirmedAt"_s, r.optional(u"confirmedAt"_s));
    event.occurredOn = r.string(u"occurredOn"_s, r.optional(u"occurredOn"_s));
    event.confirmationBasis = r.rawValue<CodexResetConfirmationBasis>(
        u"confirmationBasis"_s, r.optional(u"confirmationBasis"_s), CodexResetConfirmationBases::fromRawValue);
    // An absent or null schedule leaves the event without one. A present non-object fails, and a
    // failing schedule is caught by the check below.
    if (const auto schedule = r.object(u"schedule"_s, r.optional(u"schedule"_s))) {
        Reader child = r.child(*schedule, u"schedule"_s);
        event.schedule = decodeSchedule(child);
    }
    // Posts are read before url, so if both are bad the error reported is the one inside posts.
    auto posts = decodeList<CodexResetPost>(r, u"posts"_s, decodePost);
    const auto url = r.link(u"url"_s, r.required(u"url"_s));
    if (r.failed()) return std::nullopt;
    event.id = *id;
    event.type = *type;
    event.label = *label;
    event.status = *status;
    event.title = *title;
    event.scope = *scope;
    event.createdAt = *createdAt;
    event.updatedAt = *updatedAt;
    event.posts = std::move(*posts);
    event.url = *url;
    return event;
}

QJsonValue encodeDate(Date date, DateForm form) {
    // The cache form stores the date as a plain number, the seconds since 2001.
    if (form == DateForm::secondsSince2001) return date.secondsSince2001();
    // The text form is written with milliseconds, which matches the rounding applied on read.
    return Iso8601::format(date, true);
}

QJsonObject encodePost(const CodexResetPost &post, DateForm form) {
    return QJsonObject{{u"id"_s, post.id},
                       {u"publishedAt"_s, encodeDate(post.publishedAt, form)},
                       {u"stage"_s, post.stage},
                       {u"text"_s, post.text},
                       {u"originalText"_s, post.originalText},
                       {u"url"_s, post.url}};
}

QJsonObject encodeEvent(const CodexResetEvent &event, DateForm form) {
    QJsonObject object{{u"id"_s, event.id},
                       {u"type"_s, CodexResetEventKinds::toRawValue(event.type)},
                       {u"label"_s, event.label},
                       {u"status"_s, CodexResetEventStatuses::toRawValue(event.status)},
                       {u"title"_s, event.title},
                       {u"scope"_s, event.scope},
                       {u"createdAt"_s, encodeDate(event.createdAt, form)},
                       {u"updatedAt"_s, encodeDate(event.updatedAt, form)},
                       {u"url"_s, event.url}};
    // Optional members are written only when set, so decoding reads them back as absent rather
    // than null.
    if (event.confirmedAt) object.insert(u"confirmedAt"_s, encodeDate(*event.confirmedAt, form));
    if (event.occurredOn) object.insert(u"occurredOn"_s, *event.occurredOn);
    if (event.confirmationBasis)
        object.insert(u"confirmationBasis"_s, CodexResetConfirmationBases::toRawValue(*event.confirmationBasis));
    if (event.schedule)
        object.insert(u"schedule"_s,
                      QJsonObject{{u"precision"_s, CodexResetSchedulePrecisions::toRawValue(event.schedule->precision)},
                                  {u"from"_s, encodeDate(event.schedule->from, form)},
                                  {u"through"_s, encodeDate(event.schedule->through, form)},
                                  {u"label"_s, event.schedule->label}});
    QJsonArray posts;
    for (const CodexResetPost &post : event.posts)
        posts.append(encodePost(post, form));
    // posts is always written, even when empty, because decoding requires it.
    object.insert(u"posts"_s, posts);
    return object;
}

} // namespace

QJsonObject encodeFeed(const CodexResetFeed &feed, DateForm form) {
    // JSON numbers are doubles, so the integers are written as double and read back through
    // integer's whole-number check.
    QJsonObject object{{u"schemaVersion"_s, static_cast<double>(feed.schemaVersion)},
                       {u"timezone"_s, feed.timezone},
                       {u"historyFrom"_s, encodeDate(feed.historyFrom, form)},
                       {u"count"_s, static_cast<double>(feed.count)}};
    if (feed.checkedAt) object.insert(u"checkedAt"_s, encodeDate(*feed.checkedAt, form));
    QJsonArray events;
    for (const CodexResetEvent &event : feed.events)
        events.append(encodeEvent(event, form));
    object.insert(u"events"_s, events);
    return object;
}

// A non-empty path becomes the prefix of every error path.
Result<CodexResetFeed, CodexResetFeedError> decodeFeed(const QJsonObject &object, DateForm form, const QString &path) {
    std::optional<CodexResetFeedError> error;
    Reader r(object, path, form, &error);
    CodexResetFeed feed;
    const auto schemaVersion = r.integer(u"schemaVersion"_s, r.required(u"schemaVersion"_s));
    const auto timezone = r.string(u"timezone"_s, r.required(u"timezone"_s));
    feed.checkedAt = r.date(u"checkedAt"_s, r.optional(u"checkedAt"_s));
    const auto historyFrom = r.date(u"historyFrom"_s, r.required(u"historyFrom"_s));
    const auto count = r.integer(u"count"_s, r.required(u"count"_s));
    auto events = decodeList<CodexResetEvent>(r, u"events"_s, decodeEvent);
    // One check covers every read above, because every read after the first failure returns none.
    if (error) return Result<CodexResetFeed, CodexResetFeedError>::failure(*error);
    feed.schemaVersion = *schemaVersion;
    feed.timezone = *timezone;
    feed.historyFrom = *historyFrom;
    feed.count = *count;
    feed.events = std::move(*events);
    return Result<CodexResetFeed, CodexResetFeedError>::success(std::move(feed));
}

Result<QJsonObject, CodexResetFeedError> parseObject(const QByteArray &bytes) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Qt's parse detail is dropped; any syntax error gives the same message and an empty path.
    if (parseError.error != QJsonParseError::NoError)
        return Result<QJsonObject, CodexResetFeedError>::failure(
            {CodexResetFeedError::Kind::decoding, QStringLiteral("The given data was not valid JSON."), QString()});
    // Valid JSON whose top level is an array or a scalar is refused as well.
    if (!document.isObject())
        return Result<QJsonObject, CodexResetFeedError>::failure(
            {CodexResetFeedError::Kind::decoding, QStringLiteral("Expected to decode Dictionary"), QString()});
    return Result<QJsonObject, CodexResetFeedError>::success(document.object());
}

} // namespace CodexResetJson
