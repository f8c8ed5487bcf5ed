/*
 * Converts the interface language to and from its stored text and names a locale for it. It also
 * chooses the language from an ordered list of language tags. Raw values go through a two-entry
 * table, so any other text maps to no language.
 */
#include "BrindleCore/Text/AppLanguage.h"

#include "BrindleCore/Foundation/RawValueTable.h"

#include <QLocale>

namespace {
constexpr RawValueTable<AppLanguage, 2> rawValues({{
    {AppLanguage::simplifiedChinese, u"zh-Hans"},
    {AppLanguage::english, u"en"},
}});
} // namespace

namespace AppLanguages {

QString toRawValue(AppLanguage language) { return rawValues.toRawValue(language); }

std::optional<AppLanguage> fromRawValue(const QString &raw) { return rawValues.fromRawValue(raw); }

QString locale(AppLanguage language) {
    // Any language but English gets the Chinese locale name.
    return language == AppLanguage::english ? QStringLiteral("en_US_POSIX") : QStringLiteral("zh_Hans_CN");
}

AppLanguage preferred(const QStringList &tags) {
    for (const QString &tag : tags) {
        const QString lower = tag.toLower();
        // Tags are tried in order. E.g. ["fr-FR", "zh-TW", "en-US"] skips French and yields
        // Chinese, because "zh-tw" begins with "zh".
        if (lower.startsWith(u"zh")) return AppLanguage::simplifiedChinese;
        if (lower.startsWith(u"en")) return AppLanguage::english;
    }
    return AppLanguage::english;
}

AppLanguage current() { return preferred(QLocale::system().uiLanguages()); }

} // namespace AppLanguages
