/*
 * Maps each battery style to the raw text it is stored under, and back, through one four-entry
 * table. It also gives each style its menu title in English or Simplified Chinese.
 */
#include "BrindleUI/Display/BatteryStyle.h"

#include "BrindleCore/Foundation/RawValueTable.h"

namespace {
constexpr RawValueTable<BatteryStyle, 4> rawValues({{
    {BatteryStyle::native, u"native"},
    {BatteryStyle::embedded, u"embedded"},
    {BatteryStyle::segmented, u"segmented"},
    {BatteryStyle::digits, u"digits"},
}});
} // namespace

namespace BatteryStyles {

QString toRawValue(BatteryStyle style) { return rawValues.toRawValue(style); }

std::optional<BatteryStyle> fromRawValue(const QString &rawValue) { return rawValues.fromRawValue(rawValue); }

QString menuTitle(BatteryStyle style) { return menuTitle(style, AppLanguage::simplifiedChinese); }

QString menuTitle(BatteryStyle style, AppLanguage language) {
    // Every language other than English gets the Chinese title.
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
    // Reached only for a value outside the four enumerators, such as one cast from an integer; it
    // gives an empty title.
    return QString();
}

} // namespace BatteryStyles
