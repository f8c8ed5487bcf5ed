#pragma once

#include "BrindleCore/Text/AppLanguage.h"

#include <QString>
#include <QStringView>

namespace AppLanguages {
// A fixed pair of texts: the English one in English, the Chinese one otherwise.
inline QString pick(AppLanguage language, QStringView chinese, QStringView english) {
    return (language == AppLanguage::english ? english : chinese).toString();
}
} // namespace AppLanguages
