/*
 * Converts QuotaProvider to and from its stored raw string through a two-row table, and gives its
 * display title.
 */
#include "BrindleCore/Quota/QuotaProvider.h"

#include "BrindleCore/Foundation/RawValueTable.h"

namespace {
constexpr RawValueTable<QuotaProvider, 2> rawValues({{
    {QuotaProvider::codex, u"codex"},
    {QuotaProvider::claude, u"claude"},
}});
} // namespace

namespace QuotaProviders {

QString toRawValue(QuotaProvider provider) { return rawValues.toRawValue(provider); }

std::optional<QuotaProvider> fromRawValue(const QString &rawValue) { return rawValues.fromRawValue(rawValue); }

// Every value other than codex gets the title "Claude".
QString title(QuotaProvider provider) {
    return provider == QuotaProvider::codex ? QStringLiteral("Codex") : QStringLiteral("Claude");
}

} // namespace QuotaProviders
