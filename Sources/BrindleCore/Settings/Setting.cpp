#include "BrindleCore/Settings/Setting.h"

namespace {
// Main thread only, like every setting.
int refusalsAnnounced = 0;
} // namespace

void SettingNotifier::announceRefusal() {
    ++refusalsAnnounced;
    Q_EMIT changed();
    --refusalsAnnounced;
}

bool SettingNotifier::isAnnouncingRefusal() { return refusalsAnnounced > 0; }
