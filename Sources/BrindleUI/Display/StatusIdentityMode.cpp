/*
 * Maps each identity mode to its stored raw text, and back, through one three-entry table, and
 * gives each mode a menu title in English or Simplified Chinese.
 */
#include "BrindleUI/Display/StatusIdentityMode.h"

#include "BrindleCore/Foundation/RawValueTable.h"

namespace {
constexpr RawValueTable<StatusIdentityMode, 3> rawValues({{
    {StatusIdentityMode::text, u"text"},
    {StatusIdentityMode::logo, u"logo"},
    {StatusIdentityMode::hidden, u"hidden"},
}});
} // namespace

namespace StatusIdentityModes {

QString toRawValue(StatusIdentityMode mode) { return rawValues.toRawValue(mode); }

std::optional<StatusIdentityMode> fromRawValue(const QString &rawValue) { return rawValues.fromRawValue(rawValue); }

QString menuTitle(StatusIdentityMode mode) { return menuTitle(mode, AppLanguage::simplifiedChinese); }

QString menuTitle(StatusIdentityMode mode, AppLanguage language) {
    // Every language other than English gets the Chinese title.
    const bool english = language == AppLanguage::english;
    switch (mode) {
    case StatusIdentityMode::text:
        return english ? QStringLiteral("Show Codex Text") : QStringLiteral("显示 Codex 文字");
    case StatusIdentityMode::logo:
        return english ? QStringLiteral("Show OpenAI Logo") : QStringLiteral("显示 OpenAI Logo");
    case StatusIdentityMode::hidden:
        return english ? QStringLiteral("Hide Identity") : QStringLiteral("不显示标识");
    }
    // Reached only for a value outside the three enumerators; it gives an empty title.
    return QString();
}

} // namespace StatusIdentityModes
