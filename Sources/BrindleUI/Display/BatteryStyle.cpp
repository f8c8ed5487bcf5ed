#include "BrindleUI/Display/BatteryStyle.h"

namespace BatteryStyles {

QString toRawValue(BatteryStyle style) {
    switch (style) {
    case BatteryStyle::native:
        return QStringLiteral("native");
    case BatteryStyle::embedded:
        return QStringLiteral("embedded");
    case BatteryStyle::segmented:
        return QStringLiteral("segmented");
    case BatteryStyle::digits:
        return QStringLiteral("digits");
    }
    return QString();
}

std::optional<BatteryStyle> fromRawValue(const QString &rawValue) {
    for (BatteryStyle style : allCases) {
        if (toRawValue(style) == rawValue) return style;
    }
    return std::nullopt;
}

QString menuTitle(BatteryStyle style) { return menuTitle(style, AppLanguage::simplifiedChinese); }

QString menuTitle(BatteryStyle style, AppLanguage language) {
    const bool english = language == AppLanguage::english;
    switch (style) {
    case BatteryStyle::native:
        return english ? QStringLiteral("Native Battery") : QStringLiteral("原生电池");
    case BatteryStyle::embedded:
        return english ? QStringLiteral("Number Badge") : QStringLiteral("数字徽章");
    case BatteryStyle::segmented:
        return english ? QStringLiteral("Segmented Battery") : QStringLiteral("分段电池");
    case BatteryStyle::digits:
        return english ? QStringLiteral("Number Only") : QStringLiteral("纯数字");
    }
    return QString();
}

} // namespace BatteryStyles
