#include "BrindleCore/Quota/QuotaProvider.h"

namespace QuotaProviders {

QString toRawValue(QuotaProvider provider) {
    return provider == QuotaProvider::codex ? QStringLiteral("codex") : QStringLiteral("claude");
}

std::optional<QuotaProvider> fromRawValue(const QString &rawValue) {
    if (rawValue == u"codex") return QuotaProvider::codex;
    if (rawValue == u"claude") return QuotaProvider::claude;
    return std::nullopt;
}

QString title(QuotaProvider provider) {
    return provider == QuotaProvider::codex ? QStringLiteral("Codex") : QStringLiteral("Claude");
}

} // namespace QuotaProviders
