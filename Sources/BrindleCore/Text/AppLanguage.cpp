#include "BrindleCore/Text/AppLanguage.h"

#include <QLocale>

namespace AppLanguages {

QString toRawValue(AppLanguage language) {
    return language == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("zh-Hans");
}

std::optional<AppLanguage> fromRawValue(const QString &raw) {
    if (raw == u"zh-Hans") return AppLanguage::simplifiedChinese;
    if (raw == u"en") return AppLanguage::english;
    return std::nullopt;
}

QString locale(AppLanguage language) {
    return language == AppLanguage::english ? QStringLiteral("en_US_POSIX") : QStringLiteral("zh_Hans_CN");
}

AppLanguage preferred(const QStringList &tags) {
    for (const QString &tag : tags) {
        const QString lower = tag.toLower();
        if (lower.startsWith(u"zh")) return AppLanguage::simplifiedChinese;
        if (lower.startsWith(u"en")) return AppLanguage::english;
    }
    return AppLanguage::english;
}

AppLanguage current() { return preferred(QLocale::system().uiLanguages()); }

} // namespace AppLanguages
