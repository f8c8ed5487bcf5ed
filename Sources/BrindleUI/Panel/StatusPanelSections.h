#pragma once

#include "BrindleCore/Quota/QuotaProvider.h"

#include <QList>

class StatusPanelModel;

// The sections under the quota area, in the order the panel shows them. The quota area comes
// first and the toolbar last, each always.
enum class StatusPanelSection { resetForecast, tasks, desktopThreads, cliProcesses, claudeSessions };

namespace StatusPanelSections {
struct Entry {
    StatusPanelSection section;
    bool dividerBefore = true;
    bool operator==(const Entry &) const = default;
};
// Claude shows only its sessions; Codex the forecast (when switched on, with no divider), then
// its tasks, desktop threads and command-line processes, each when there is any.
QList<Entry> visible(const StatusPanelModel &model);
} // namespace StatusPanelSections
