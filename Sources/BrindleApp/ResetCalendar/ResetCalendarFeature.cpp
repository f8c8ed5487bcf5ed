/*
 * Wires the reset-calendar parts together. The announcer takes the given monitor as its source and
 * a StoredResetCalendar over the settings store as its store. Its calendar changes go to the panel
 * model, and its pre-open hook becomes the announcementWillOpen signal.
 */
#include "BrindleApp/ResetCalendar/ResetCalendarFeature.h"

#include "BrindleUI/Panel/StatusPanelModel.h"

// storedCalendar_ is declared before announcer_, so it already exists when the announcer gets its
// reference. The announcer keeps its standard settings.
ResetCalendarFeature::ResetCalendarFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), monitor_(collaborators.monitor), model_(collaborators.model),
      storedCalendar_(collaborators.defaults),
      announcer_(ResetCalendarAnnouncer::Collaborators{.source = monitor_,
                                                       .store = storedCalendar_,
                                                       .center = collaborators.center,
                                                       .opener = collaborators.opener,
                                                       .scheduler = collaborators.scheduler,
                                                       .text = collaborators.text}) {
    announcer_.onCalendarChange = [this](const std::optional<CodexResetCache> &calendar, bool syncFailed) {
        model_.updateResetCalendar(calendar, syncFailed);
    };
    announcer_.beforeOpeningAnnouncement = [this] { Q_EMIT announcementWillOpen(); };
}

// Restores before configuring, so the first check already passes the stored calendar as its cache.
void ResetCalendarFeature::start() {
    announcer_.restoreResetCalendar();
    // Asks for permission to post notifications, checks at once and starts the timed checks.
    announcer_.configureResetNotifications();
}

// A check still in flight ends in failure, reported to the panel as a failed sync, and any later
// check fails at once.
void ResetCalendarFeature::stop() {
    announcer_.stop();
    monitor_.invalidate();
}
