#pragma once

#include "BrindleApp/ResetCalendar/CodexResetMonitorSource.h"
#include "BrindleApp/ResetCalendar/ResetCalendarCacheStore.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/ResetCalendar/ResetCalendarSettings.h"
#include "BrindleCore/Text/AppText.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Workspace/LinkOpener.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

// Keeps the reset calendar current, stores it, hands it to the panels and announces new reset
// notices, each at most once: a notice counts as seen once it has been posted, or at once while
// notifications are off, and seen notices are never forgotten. Opens the current announcement's
// source post and the calendar page, and a clicked notification's link when it leads to the
// source posts' own site. Main thread only.
class ResetCalendarAnnouncer final : public QObject {
    Q_OBJECT
public:
    static constexpr double checkIntervalSeconds = 600;
    // No announcements from a feed checked longer ago than this, or dated this far ahead.
    static constexpr double feedMaximumAgeSeconds = 900;
    static constexpr double feedMaximumLeadSeconds = 300;
    // The identifier of a notice's notification is this + its notice key.
    static inline const QString identifierPrefix = QStringLiteral("orvana-reset-");

    // Everything given must outlive the announcer.
    struct Collaborators {
        CodexResetMonitorSource &source;
        ResetCalendarCacheStore &store;
        NotificationCenter &center;
        LinkOpener &opener;
        Scheduler &scheduler;
        AppText text;
        ResetCalendarSettings settings = ResetCalendarSettings::standard();
    };

    explicit ResetCalendarAnnouncer(Collaborators collaborators, QObject *parent = nullptr);
    ~ResetCalendarAnnouncer() override;

    // The panel model's calendar and whether its last check failed.
    std::function<void(const std::optional<CodexResetCache> &calendar, bool syncFailed)> onCalendarChange;
    // Runs before the announcement's post opens: menus and the drop-down panel make way.
    std::function<void()> beforeOpeningAnnouncement;

    // At launch: the stored calendar becomes the current one.
    void restoreResetCalendar();
    // Once, at launch: listens for clicks, asks for permission (checking again on the answer),
    // checks at once and then every 600 s.
    void configureResetNotifications();
    // Starts a check unless one is running.
    void checkResetCalendar();
    // At quit: no further timed checks.
    void stop();

    void sendResetNotification(const CodexResetEvent &event);
    void markResetNoticeSeen(const QString &key);

    void openCurrentResetAnnouncement();
    void openResetCalendar();
    // A click on a notification: opens the link only when it is https on the source posts' hosts.
    void openNotificationLink(const QUrl &link);

    static bool isAllowedNotificationLink(const QUrl &link, const ResetCalendarSettings &settings);
    static UserNotification resetNotification(const CodexResetEvent &event, const QUrl &sourceURL, Date now,
                                              const AppText &text);

    const std::optional<CodexResetCache> &currentResetCalendar() const { return currentResetCalendar_; }
    bool isResetMonitorInFlight() const { return isResetMonitorInFlight_; }
    const QSet<QString> &resetNotificationsInFlight() const { return resetNotificationsInFlight_; }

private:
    void completeCheck(CodexResetMonitorSource::CheckResult result);
    void postResetNotification(const CodexResetEvent &event, const QString &key, const QUrl &sourceURL);

    CodexResetMonitorSource &source_;
    ResetCalendarCacheStore &store_;
    NotificationCenter &center_;
    LinkOpener &opener_;
    Scheduler &scheduler_;
    AppText text_;
    ResetCalendarSettings settings_;

    std::optional<CodexResetCache> currentResetCalendar_;
    bool isResetMonitorInFlight_ = false;
    QSet<QString> resetNotificationsInFlight_;
    std::unique_ptr<Timer> resetMonitorTimer_;
    bool listensForClicks_ = false;
};
