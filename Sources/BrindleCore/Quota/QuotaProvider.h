#pragma once

#include <QString>
#include <array>
#include <optional>

// Which provider a reading belongs to; stored by its raw value.
enum class QuotaProvider { codex, claude };

namespace QuotaProviders {
inline constexpr std::array<QuotaProvider, 2> allCases = {QuotaProvider::codex, QuotaProvider::claude};
QString toRawValue(QuotaProvider provider);
// Case-sensitive: only "codex" and "claude".
std::optional<QuotaProvider> fromRawValue(const QString &rawValue);
QString title(QuotaProvider provider);
} // namespace QuotaProviders
