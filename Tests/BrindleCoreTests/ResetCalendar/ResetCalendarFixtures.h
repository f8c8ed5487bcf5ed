/*
 * Builds JSON feed documents and in-memory feed records for the reset-calendar tests. The JSON
 * path runs exampleEvent and post through document, serialises with bytes and hands the result to
 * CodexResetFeed::decode, always with the settings returned by settings(). The record path,
 * through makePost, makeEvent and makeFeed, fills CodexResetPost, CodexResetEvent and
 * CodexResetFeed fields directly, so query tests can skip decoding.
 */
#pragma once

#include "BrindleCore/ResetCalendar/CodexResetFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Small documents and records for the reset-calendar tests, built in code so each case can
// change one member of a known-good document.
namespace ResetCalendarFixtures {

// The default post URL in post() is made from the first host and the account name given here, so a
// case that changes either side makes the post and the settings disagree.
inline ResetCalendarSettings settings() {
    return ResetCalendarSettings::make(QUrl(QStringLiteral("https://calendar.example")),
                                       {QStringLiteral("x.com"), QStringLiteral("twitter.com")},
                                       QStringLiteral("OrvanaNews"));
}

// The parse result is dereferenced without a check, so callers must pass a timestamp that
// Iso8601::parse accepts.
inline Date at(const char *iso) { return *Iso8601::parse(QString::fromLatin1(iso)); }

// The worked example: one announced direct reset with a schedule and no posts.
inline QJsonObject exampleEvent() {
    // The schedule's from and through are the same instant, and its label is that instant in the
    // document's Asia/Shanghai zone: 18:00Z plus 8 hours is 02:00 on the next day.
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("preview-reset")},
        {QStringLiteral("type"), QStringLiteral("direct_reset")},
        {QStringLiteral("label"), QStringLiteral("全员重置")},
        {QStringLiteral("status"), QStringLiteral("announced")},
        {QStringLiteral("title"), QStringLiteral("额度重置预告")},
        {QStringLiteral("scope"), QStringLiteral("示例数据")},
        {QStringLiteral("createdAt"), QStringLiteral("2026-09-22T12:00:00Z")},
        {QStringLiteral("updatedAt"), QStringLiteral("2026-09-22T12:00:00Z")},
        {QStringLiteral("schedule"), QJsonObject{{QStringLiteral("precision"), QStringLiteral("exact")},
                                                 {QStringLiteral("from"), QStringLiteral("2026-09-22T18:00:00Z")},
                                                 {QStringLiteral("through"), QStringLiteral("2026-09-22T18:00:00Z")},
                                                 {QStringLiteral("label"), QStringLiteral("9/23 02:00")}}},
        {QStringLiteral("posts"), QJsonArray()},
        {QStringLiteral("url"), QStringLiteral("https://calendar.example/codex-reset")},
    };
}

// Every post gets stage "announcement"; only the id, the publication time and, optionally, the URL
// change from case to case.
inline QJsonObject post(const QString &id, const char *publishedAt,
                        const QString &url = QStringLiteral("https://x.com/OrvanaNews/status/1234567890")) {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("publishedAt"), QString::fromLatin1(publishedAt)},
                       {QStringLiteral("stage"), QStringLiteral("announcement")},
                       {QStringLiteral("text"), QStringLiteral("中文帖子")},
                       {QStringLiteral("originalText"), QStringLiteral("Original post")},
                       {QStringLiteral("url"), url}};
}

inline QJsonObject document(const QJsonArray &events) {
    // count is taken from the array itself, so it agrees with events unless a case overwrites it
    // afterwards.
    return QJsonObject{{QStringLiteral("schemaVersion"), 1},
                       {QStringLiteral("timezone"), QStringLiteral("Asia/Shanghai")},
                       {QStringLiteral("checkedAt"), QStringLiteral("2026-09-22T13:00:00Z")},
                       {QStringLiteral("historyFrom"), QStringLiteral("2026-01-01T00:00:00Z")},
                       {QStringLiteral("count"), events.size()},
                       {QStringLiteral("events"), events}};
}

inline QJsonObject exampleDocument() { return document(QJsonArray{exampleEvent()}); }

// Compact output, so the bytes carry no whitespace beyond what the values hold.
inline QByteArray bytes(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

inline Result<CodexResetFeed, CodexResetFeedError> decode(const QJsonObject &object) {
    // Runs through the same byte path as real input, with the fixed settings.
    return CodexResetFeed::decode(bytes(object), settings());
}

// .value() assumes the worked example decodes; if decoding starts to reject it, every test built
// on this fixture fails here first.
inline CodexResetFeed exampleFeed() { return decode(exampleDocument()).value(); }

// Records built directly, for the queries.
inline CodexResetPost makePost(const QString &id, Date publishedAt) {
    // The id is appended to the text, the original text and the URL, so posts with different ids
    // stay distinct in every field.
    return CodexResetPost{id,
                          publishedAt,
                          QStringLiteral("announcement"),
                          QStringLiteral("中文帖子 ") + id,
                          QStringLiteral("Original post ") + id,
                          QStringLiteral("https://x.com/OrvanaNews/status/") + id};
}

inline CodexResetEvent makeEvent(const QString &id, Date createdAt,
                                 CodexResetEventStatus status = CodexResetEventStatus::announced,
                                 QList<CodexResetPost> posts = {}) {
    // The type is always directReset and updatedAt always equals createdAt; schedule and scope
    // keep their default values.
    CodexResetEvent event;
    event.id = id;
    event.type = CodexResetEventKind::directReset;
    event.label = QStringLiteral("全员重置");
    event.status = status;
    event.title = QStringLiteral("title");
    event.createdAt = createdAt;
    event.updatedAt = createdAt;
    event.posts = std::move(posts);
    event.url = QStringLiteral("https://calendar.example/codex-reset");
    return event;
}

inline CodexResetFeed makeFeed(QList<CodexResetEvent> events, std::optional<Date> checkedAt = std::nullopt) {
    CodexResetFeed feed;
    feed.schemaVersion = 1;
    feed.timezone = QStringLiteral("Asia/Shanghai");
    feed.checkedAt = checkedAt;
    feed.historyFrom = at("2026-01-01T00:00:00Z");
    // count must be read before the next line moves events out of the argument.
    feed.count = events.size();
    feed.events = std::move(events);
    return feed;
}

} // namespace ResetCalendarFixtures
