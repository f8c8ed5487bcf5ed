#include "BrindleUI/Display/StatusIdentityMode.h"

namespace StatusIdentityModes {

QString toRawValue(StatusIdentityMode mode) {
    switch (mode) {
    case StatusIdentityMode::text:
        return QStringLiteral("text");
    case StatusIdentityMode::logo:
        return QStringLiteral("logo");
    case StatusIdentityMode::hidden:
        return QStringLiteral("hidden");
    }
    return QString();
}

std::optional<StatusIdentityMode> fromRawValue(const QString &rawValue) {
    for (StatusIdentityMode mode : allCases) {
        if (toRawValue(mode) == rawValue) return mode;
    }
    return std::nullopt;
}

QString menuTitle(StatusIdentityMode mode) { return menuTitle(mode, AppLanguage::simplifiedChinese); }

QString menuTitle(StatusIdentityMode mode, AppLanguage language) {
    const bool english = language == AppLanguage::english;
    switch (mode) {
    case StatusIdentityMode::text:
        return english ? QStringLiteral("Show Codex Text") : QStringLiteral("显示 Codex 文字");
    case StatusIdentityMode::logo:
        return english ? QStringLiteral("Show OpenAI Logo") : QStringLiteral("显示 OpenAI Logo");
    case StatusIdentityMode::hidden:
        return english ? QStringLiteral("Hide Identity") : QStringLiteral("不显示标识");
    }
    return QString();
}

} // namespace StatusIdentityModes
