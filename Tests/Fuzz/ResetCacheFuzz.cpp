// The stored reset calendar as the settings keep it, decoded at start: whatever decodes must
// come back unchanged from its own stored form and give its texts without fault.
#include "FuzzSupport.h"
#include "ResetCalendarChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray stored(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto cache = CodexResetCache::decode(stored);
    if (!cache) return 0;
    Fuzz::exerciseFeed(cache->feed);
    Fuzz::requireCacheRoundTrip(*cache);
    // The next download keeps what this one has seen.
    Fuzz::requireCacheRoundTrip(
        CodexResetCache::make(cache->feed, cache->etag, Fuzz::now, cache, Fuzz::calendarSettings()));
    return 0;
}
