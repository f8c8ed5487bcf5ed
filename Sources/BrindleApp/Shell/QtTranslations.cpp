#include "BrindleApp/Shell/QtTranslations.h"

#include "BrindleApp/Spine/AppLog.h"

#include <QCoreApplication>

namespace QtTranslations {

std::unique_ptr<QTranslator> install(AppLanguage language, const QString &folder) {
    if (language == AppLanguage::english) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // Qt's base module holds every text of its widgets and dialogs.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qCWarning(appLog) << "Qt's own Chinese texts are not installed in" << folder;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace QtTranslations
