#pragma once

#include "BrindleCore/Text/AppLanguage.h"

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <memory>

// Qt's own texts, the buttons of message boxes and the file dialog's labels, in the interface's
// language, so that a Chinese alert does not close with "OK". Main thread.
namespace QtTranslations {

// Installs Qt's translation for `language` from `folder` on the application. The translator stays
// installed while the caller keeps it. None for English, which is Qt's own, and when the folder
// holds no translation for the language (Qt then stays in English).
std::unique_ptr<QTranslator> install(AppLanguage language,
                                     const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace QtTranslations
