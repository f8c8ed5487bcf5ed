#pragma once

#include "BrindleCore/InputTools/SystemGestureAction.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>

// What the user is told when a system action did nothing on this desktop.
namespace SystemActionTexts {

struct Notice {
    QString title;
    QString body;
    bool operator==(const Notice &) const = default;
};

Notice unavailable(const SystemGestureAction::Definition &action, AppLanguage language);

} // namespace SystemActionTexts
