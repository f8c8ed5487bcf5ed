#include "BrindleApp/ResetCalendar/ResetCalendarFeature.h"

#include "BrindleUI/Panel/StatusPanelModel.h"

ResetCalendarFeature::ResetCalendarFeature(CodexResetMonitorSource &monitor, StatusPanelModel &model,
                                           SettingsStore &defaults, NotificationCenter &center, LinkOpener &opener,
                                           Scheduler &scheduler, const AppText &text, QObject *parent)
    : QObject(parent), monitor_(monitor), model_(model), storedCalendar_(defaults),
      announcer_(monitor, storedCalendar_, center, opener, scheduler, text) {
    announcer_.onCalendarChange = [this](const std::optional<CodexResetCache> &calendar, bool syncFailed) {
        model_.updateResetCalendar(calendar, syncFailed);
    };
    announcer_.beforeOpeningAnnouncement = [this] { Q_EMIT announcementWillOpen(); };
}

void ResetCalendarFeature::start() {
    announcer_.restoreResetCalendar();
    // Asks for permission to post notifications, checks at once and starts the timed checks.
    announcer_.configureResetNotifications();
}

void ResetCalendarFeature::stop() {
    announcer_.stop();
    monitor_.invalidate();
}
