// A downloaded reset-calendar document, decoded as the poller decodes a reply body. What is
// accepted must encode back to the same feed, and go into a cache that survives its stored form.
#include "FuzzSupport.h"
#include "ResetCalendarChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto feed = CodexResetFeed::decode(body, Fuzz::calendarSettings());
    if (!feed) return 0;
    Fuzz::exerciseFeed(feed.value());

    const auto again = CodexResetFeed::decode(feed.value().encode(), Fuzz::calendarSettings());
    Fuzz::require(again.isSuccess(), "a feed that its own decoder refuses once encoded");
    Fuzz::require(again.value() == feed.value(), "a feed that changes through its own encoding");

    const CodexResetCache first = CodexResetCache::make(feed.value(), QStringLiteral("\"etag\""), Fuzz::now,
                                                        std::nullopt, Fuzz::calendarSettings());
    Fuzz::requireCacheRoundTrip(first);
    Fuzz::requireCacheRoundTrip(CodexResetCache::make(feed.value(), std::nullopt, Fuzz::now.addingSeconds(600), first,
                                                      Fuzz::calendarSettings()));
    return 0;
}
