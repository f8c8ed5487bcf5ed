#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The interface language, chosen once from the user's preferred languages. Handed to views and
// formatters as one byte: 0 Chinese, 1 English. Every two-way choice tests for English and takes
// the Chinese text otherwise.
enum class AppLanguage : quint8 { simplifiedChinese = 0, english = 1 };

namespace AppLanguages {
inline constexpr std::array<AppLanguage, 2> allCases = {AppLanguage::simplifiedChinese, AppLanguage::english};
QString toRawValue(AppLanguage language);                    // "zh-Hans", "en"
std::optional<AppLanguage> fromRawValue(const QString &raw); // exact match only
QString locale(AppLanguage language);                        // "zh_Hans_CN", "en_US_POSIX"
// The first tag that begins (case-insensitively) with "zh" or "en" decides; English otherwise.
AppLanguage preferred(const QStringList &tags);
// `preferred` of the system locale's interface languages, which Qt takes from LANGUAGE, then
// LC_ALL, LC_MESSAGES and LANG. Qt reads them once per process, which suits a language that is
// chosen once at start and never changes.
AppLanguage current();
} // namespace AppLanguages
