#include "BrindleCore/ResetCalendar/CodexResetFeed.h"
#include "ResetCalendarFixtures.h"

#include "BuildSettings.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ResetCalendarFixtures;
using namespace Qt::StringLiterals;

namespace {
using Kind = CodexResetFeedError::Kind;

QJsonObject withEvent(const std::function<void(QJsonObject &)> &change) {
    QJsonObject event = exampleEvent();
    change(event);
    return document(QJsonArray{event});
}

QJsonObject withPostURL(const QString &url) {
    return withEvent(
        [&](QJsonObject &e) { e[QStringLiteral("posts")] = QJsonArray{post(u"1"_s, "2026-09-22T12:30:00Z", url)}; });
}
} // namespace

TEST(CodexResetFeedTests, TheWorkedExampleDecodesAndValidates) {
    const auto result = decode(exampleDocument());
    ASSERT_TRUE(result.isSuccess()) << result.error().message.toStdString();
    const CodexResetFeed &feed = result.value();
    EXPECT_EQ(feed.schemaVersion, 1);
    EXPECT_EQ(feed.timezone, u"Asia/Shanghai");
    EXPECT_EQ(feed.checkedAt, at("2026-09-22T13:00:00Z"));
    EXPECT_EQ(feed.historyFrom, at("2026-01-01T00:00:00Z"));
    ASSERT_EQ(feed.count, 1);
    ASSERT_EQ(feed.events.size(), 1);
    const CodexResetEvent &event = feed.events.front();
    EXPECT_EQ(event.id, u"preview-reset");
    EXPECT_EQ(event.type, CodexResetEventKind::directReset);
    EXPECT_EQ(event.label, u"全员重置");
    EXPECT_EQ(event.status, CodexResetEventStatus::announced);
    EXPECT_EQ(event.title, u"额度重置预告");
    EXPECT_EQ(event.scope, u"示例数据");
    EXPECT_EQ(event.createdAt, at("2026-09-22T12:00:00Z"));
    EXPECT_EQ(event.confirmedAt, std::nullopt);
    EXPECT_EQ(event.occurredOn, std::nullopt);
    EXPECT_EQ(event.confirmationBasis, std::nullopt);
    ASSERT_TRUE(event.schedule);
    EXPECT_EQ(*event.schedule, (CodexResetSchedule{CodexResetSchedulePrecision::exact, at("2026-09-22T18:00:00Z"),
                                                   at("2026-09-22T18:00:00Z"), u"9/23 02:00"_s}));
    EXPECT_TRUE(event.posts.isEmpty());
    EXPECT_EQ(event.url, u"https://calendar.example/codex-reset");
}

TEST(CodexResetFeedTests, DatesParseWithAndWithoutFractionsAndNothingElse) {
    const struct {
        const char *text;
        std::optional<double> seconds; // since 1970; none: the decoding fails
    } cases[] = {
        {"2026-09-22T13:00:00Z", 1790082000},
        {"2026-09-22T13:00:00.000Z", 1790082000},
        {"2026-09-22T13:00:00.250Z", 1790082000.25},
        {"2026-09-22T21:00:00+08:00", 1790082000},
        // Stored back with milliseconds, so finer fractions are rounded to them.
        {"2026-09-22T13:00:00.0001Z", 1790082000},
        {"2026-09-22T13:00:00.123456Z", 1790082000.123},
        {"2026-09-22T20:59:59.9996+08:00", 1790082000},
        {"2026-09-22T13:00:00", std::nullopt},
        {"2026-09-22 13:00:00Z", std::nullopt},
        {"2026-09-22", std::nullopt},
        {"13:00:00Z", std::nullopt},
        {"yesterday", std::nullopt},
        // Only dates whose UTC value lies within the years 1 to 9999 can be written back.
        {"0001-01-01T00:00:00Z", -62135596800},
        {"9999-12-31T23:59:59.999Z", 253402300799.999},
        {"9999-12-31T23:59:59-01:00", std::nullopt},
        {"0001-01-01T00:59:59+01:00", std::nullopt},
        {"0000-06-01T00:00:00Z", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto result =
            decode(withEvent([&](QJsonObject &e) { e[QStringLiteral("createdAt")] = QString::fromLatin1(c.text); }));
        if (c.seconds) {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(result.value().events.front().createdAt, Date::fromSecondsSince1970(*c.seconds));
        } else {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.error().kind, Kind::decoding);
            EXPECT_EQ(result.error().message, u"Invalid ISO 8601 timestamp");
            EXPECT_EQ(result.error().path, u"events[0].createdAt");
        }
    }
}

TEST(CodexResetFeedTests, SubMillisecondDatesReadBackTheSameFromTheirStoredForm) {
    for (const char *text :
         {"2026-01-01T00:00:00.0001Z", "2026-01-01T08:00:00.98765+08:00", "2026-01-01T00:00:00.000999999999Z"}) {
        SCOPED_TRACE(text);
        const auto first =
            decode(withEvent([&](QJsonObject &e) { e[QStringLiteral("updatedAt")] = QString::fromLatin1(text); }));
        ASSERT_TRUE(first.isSuccess());
        const auto again = CodexResetFeed::decode(first.value().encode(), settings());
        ASSERT_TRUE(again.isSuccess());
        EXPECT_EQ(again.value(), first.value());
    }
}

TEST(CodexResetFeedTests, DecodingErrorsAreNotValidationErrors) {
    const struct {
        const char *name;
        std::function<QJsonObject()> document;
    } cases[] = {
        {"unknown type", [] { return withEvent([](QJsonObject &e) { e[QStringLiteral("type")] = u"full_reset"_s; }); }},
        {"status in capitals",
         [] { return withEvent([](QJsonObject &e) { e[QStringLiteral("status")] = u"Announced"_s; }); }},
        {"unknown basis",
         [] { return withEvent([](QJsonObject &e) { e[QStringLiteral("confirmationBasis")] = u"rumour"_s; }); }},
        {"unknown precision",
         [] {
             return withEvent([](QJsonObject &e) {
                 QJsonObject schedule = e[QStringLiteral("schedule")].toObject();
                 schedule[QStringLiteral("precision")] = u"soon"_s;
                 e[QStringLiteral("schedule")] = schedule;
             });
         }},
        {"missing title", [] { return withEvent([](QJsonObject &e) { e.remove(QStringLiteral("title")); }); }},
        {"null scope", [] { return withEvent([](QJsonObject &e) { e[QStringLiteral("scope")] = QJsonValue::Null; }); }},
        {"numeric id", [] { return withEvent([](QJsonObject &e) { e[QStringLiteral("id")] = 7; }); }},
        {"invalid event link",
         [] { return withEvent([](QJsonObject &e) { e[QStringLiteral("url")] = u"https://exa mple.com"_s; }); }},
        {"posts not an array", [] { return withEvent([](QJsonObject &e) { e[QStringLiteral("posts")] = u""_s; }); }},
        {"schemaVersion as text",
         [] {
             QJsonObject d = exampleDocument();
             d[QStringLiteral("schemaVersion")] = u"1"_s;
             return d;
         }},
        {"schemaVersion as true",
         [] {
             QJsonObject d = exampleDocument();
             d[QStringLiteral("schemaVersion")] = true;
             return d;
         }},
        {"count with a fraction",
         [] {
             QJsonObject d = exampleDocument();
             d[QStringLiteral("count")] = 1.5;
             return d;
         }},
        {"missing historyFrom",
         [] {
             QJsonObject d = exampleDocument();
             d.remove(QStringLiteral("historyFrom"));
             return d;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decode(c.document());
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().kind, Kind::decoding);
    }
    for (const char *notAFeed : {"{\"schemaVersion\": 1,", "[]", "", "null"}) {
        SCOPED_TRACE(notAFeed);
        const auto result = CodexResetFeed::decode(notAFeed, settings());
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().kind, Kind::decoding);
    }
}

TEST(CodexResetFeedTests, NullOptionalsReadAsAbsentAndUnknownKeysAreIgnored) {
    const QJsonObject document = withEvent([](QJsonObject &e) {
        for (const char *key : {"confirmedAt", "occurredOn", "confirmationBasis", "schedule"})
            e[QString::fromLatin1(key)] = QJsonValue::Null;
        e[QStringLiteral("somethingNew")] = 42;
    });
    QJsonObject withNullCheck = document;
    withNullCheck[QStringLiteral("checkedAt")] = QJsonValue::Null;
    const auto result = decode(withNullCheck);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value().checkedAt, std::nullopt);
    EXPECT_EQ(result.value().events.front().schedule, std::nullopt);

    QJsonObject absent = exampleEvent();
    absent.remove(QStringLiteral("schedule"));
    QJsonObject absentDocument = ResetCalendarFixtures::document(QJsonArray{absent});
    absentDocument.remove(QStringLiteral("checkedAt"));
    EXPECT_EQ(result.value(), decode(absentDocument).value());
}

TEST(CodexResetFeedTests, ValidationRejectsTheWholeDocument) {
    auto twoEvents = [](const std::function<void(QJsonObject &, QJsonObject &)> &change) {
        QJsonObject a = exampleEvent(), b = exampleEvent();
        b[QStringLiteral("id")] = u"second"_s;
        change(a, b);
        return document(QJsonArray{a, b});
    };
    auto withSchedule = [](const char *from, const char *through) {
        return withEvent([=](QJsonObject &e) {
            QJsonObject schedule = e[QStringLiteral("schedule")].toObject();
            schedule[QStringLiteral("from")] = QString::fromLatin1(from);
            schedule[QStringLiteral("through")] = QString::fromLatin1(through);
            e[QStringLiteral("schedule")] = schedule;
        });
    };
    auto withDocument = [](const char *key, const QJsonValue &value) {
        QJsonObject d = exampleDocument();
        d[QString::fromLatin1(key)] = value;
        return d;
    };
    const struct {
        const char *name;
        QJsonObject document;
        bool valid;
    } cases[] = {
        {"no events", document(QJsonArray()), true},
        {"two distinct events", twoEvents([](QJsonObject &, QJsonObject &) {}), true},
        {"schemaVersion 2", withDocument("schemaVersion", 2), false},
        {"time zone in lower case", withDocument("timezone", u"asia/shanghai"_s), false},
        {"time zone with a trailing space", withDocument("timezone", u"Asia/Shanghai "_s), false},
        {"count one more", withDocument("count", 2), false},
        {"count one less", withDocument("count", 0), false},
        {"same id, all else different", twoEvents([](QJsonObject &a, QJsonObject &b) {
             b[QStringLiteral("id")] = a[QStringLiteral("id")];
             b[QStringLiteral("type")] = u"reset_credit"_s;
             b[QStringLiteral("status")] = u"confirmed"_s;
         }),
         false},
        {"empty id", withEvent([](QJsonObject &e) { e[QStringLiteral("id")] = u""_s; }), false},
        {"schedule from equal to through", withSchedule("2026-09-22T18:00:00Z", "2026-09-22T18:00:00Z"), true},
        {"schedule from one second after through", withSchedule("2026-09-22T18:00:01Z", "2026-09-22T18:00:00Z"), false},
        {"an accepted post", withPostURL(u"https://x.com/OrvanaNews/status/1234567890"_s), true},
        {"a post over http", withPostURL(u"http://x.com/OrvanaNews/status/1234567890"_s), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decode(c.document);
        EXPECT_EQ(result.isSuccess(), c.valid);
        if (!c.valid && result.isFailure()) {
            EXPECT_EQ(result.error().kind, Kind::invalidSnapshot);
        }
    }
}

TEST(CodexResetFeedTests, SourceLinksMustBeStatusPostsOfTheAccount) {
    const struct {
        const char *url;
        bool accepted;
    } cases[] = {
        {"https://x.com/OrvanaNews/status/1234567890", true},
        {"https://twitter.com/OrvanaNews/status/1234567890", true},
        {"https://X.COM/orvananews/status/1234567890", true},
        {"https://x.com/ORVANANEWS/status/1234567890/", true},
        {"https://x.com:443/OrvanaNews/status/1234567890", true},
        {"https://x.com/OrvanaNews/status/1234567890?s=20#reply", true},
        {"https://x.com/OrvanaNews/status/١٢٣", true}, // Arabic-Indic digits are numbers too
        {"http://x.com/OrvanaNews/status/1234567890", false},
        {"HTTPS://x.com/OrvanaNews/status/1234567890", false},
        {"https://x.com:8443/OrvanaNews/status/1234567890", false},
        {"https://user@x.com/OrvanaNews/status/1234567890", false},
        {"https://user:secret@x.com/OrvanaNews/status/1234567890", false},
        {"https://evil.x.com/OrvanaNews/status/1234567890", false},
        {"https://notx.com/OrvanaNews/status/1234567890", false},
        {"https://x.com.example/OrvanaNews/status/1234567890", false},
        {"https://x.com/OrvanaNews/status/1234567890/photo", false},
        {"https://x.com/OrvanaNews/Status/1234567890", false},
        {"https://x.com/SomeoneElse/status/1234567890", false},
        {"https://x.com/OrvanaNews/status/12345a7890", false},
        {"https://x.com/OrvanaNews/status/", false},
        {"https://x.com/Orvana%4Eews/status/1234567890", true}, // the path is read percent-decoded
        {"ftp://x.com/OrvanaNews/status/1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const QString url = QString::fromUtf8(c.url);
        CodexResetPost post = makePost(u"1"_s, at("2026-09-22T12:00:00Z"));
        post.url = url;
        const auto sourceURL = post.sourceURL(settings());
        EXPECT_EQ(sourceURL.has_value(), c.accepted);
        if (sourceURL) {
            EXPECT_EQ(*sourceURL, QUrl(url));
        }
        EXPECT_EQ(decode(withPostURL(url)).isSuccess(), c.accepted);
    }
}

TEST(CodexResetFeedTests, EncodingRoundTrips) {
    CodexResetFeed feed = exampleFeed();
    CodexResetEvent confirmed = makeEvent(u"second"_s, at("2026-09-20T10:00:00.125Z"), CodexResetEventStatus::confirmed,
                                          {makePost(u"42"_s, at("2026-09-20T11:00:00Z"))});
    confirmed.confirmedAt = at("2026-09-20T12:00:00Z");
    confirmed.occurredOn = u"2026-09-20"_s;
    confirmed.confirmationBasis = CodexResetConfirmationBasis::receiptReview;
    feed.events.append(confirmed);
    feed.count = 2;
    const auto decoded = CodexResetFeed::decode(feed.encode(), settings());
    ASSERT_TRUE(decoded.isSuccess());
    EXPECT_EQ(decoded.value(), feed);
    EXPECT_FALSE(feed.encode().contains("null"));
}

TEST(CodexResetFeedTests, TheBuiltInSettingsFormTheAddresses) {
    const ResetCalendarSettings &built = ResetCalendarSettings::standard();
    const QString host = QString::fromUtf8(BuildSettings::resetCalendarHost);
    EXPECT_EQ(CodexResetFeed::apiURL(), QUrl(u"https://"_s + host + u"/api/v1/codex-resets/recent"_s));
    EXPECT_EQ(CodexResetFeed::calendarURL(), QUrl(u"https://"_s + host + u"/codex-reset"_s));
    EXPECT_EQ(built.socialHosts.size(), 2);
    EXPECT_EQ(built.socialAccount, built.socialAccount.toLower());
    EXPECT_EQ(settings().apiURL(), QUrl(u"https://calendar.example/api/v1/codex-resets/recent"_s));
}
