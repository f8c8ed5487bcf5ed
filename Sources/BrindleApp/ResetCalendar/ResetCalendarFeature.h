#pragma once

#include "BrindleApp/ResetCalendar/ResetCalendarAnnouncer.h"
#include "BrindleApp/ResetCalendar/StoredResetCalendar.h"
#include "BrindleApp/Spine/Feature.h"

#include <QObject>

class StatusPanelModel;

// The reset calendar: the stored one at launch, a check at once and every 600 s, the panel
// model's copy and forecast switch, and the announcements of new reset notices.
class ResetCalendarFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // Everything given must outlive the feature.
    struct Collaborators {
        CodexResetMonitorSource &monitor;
        StatusPanelModel &model;
        SettingsStore &defaults;
        NotificationCenter &center;
        LinkOpener &opener;
        Scheduler &scheduler;
        AppText text;
    };

    explicit ResetCalendarFeature(Collaborators collaborators, QObject *parent = nullptr);

    void start() override;
    // Stops the timed checks, then ends the monitor's network session.
    void stop() override;

    ResetCalendarAnnouncer &announcer() { return announcer_; }
    // The panel's reset line: the current announcement's post.
    void openCurrentAnnouncement() { announcer_.openCurrentResetAnnouncement(); }

Q_SIGNALS:
    // An announcement's post is about to open: menus and the drop-down panel make way.
    void announcementWillOpen();

private:
    CodexResetMonitorSource &monitor_;
    StatusPanelModel &model_;
    StoredResetCalendar storedCalendar_;
    ResetCalendarAnnouncer announcer_;
};
