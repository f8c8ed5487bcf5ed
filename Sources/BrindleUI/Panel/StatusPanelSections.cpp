/*
 * Builds the ordered list of sections under the quota area from the model's selected provider and
 * content, with whether each gets a divider above it.
 */
#include "BrindleUI/Panel/StatusPanelSections.h"

#include "BrindleUI/Panel/StatusPanelModel.h"

namespace StatusPanelSections {

QList<Entry> visible(const StatusPanelModel &model) {
    QList<Entry> entries;
    // The early return means Claude never lists a Codex section, however full those lists are.
    if (model.selectedQuotaProvider() == QuotaProvider::claude) {
        if (!model.claudeSessions().isEmpty()) entries << Entry{StatusPanelSection::claudeSessions};
        return entries;
    }
    if (model.showsResetForecast()) entries << Entry{StatusPanelSection::resetForecast, false};
    if (!model.tasks().isEmpty()) entries << Entry{StatusPanelSection::tasks};
    if (!model.desktopThreadGroups().isEmpty()) entries << Entry{StatusPanelSection::desktopThreads};
    if (!model.cliProcesses().isEmpty()) entries << Entry{StatusPanelSection::cliProcesses};
    return entries;
}

} // namespace StatusPanelSections
