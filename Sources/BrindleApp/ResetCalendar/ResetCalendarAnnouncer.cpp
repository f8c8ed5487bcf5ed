/*
 * Keeps the reset calendar current. restoreResetCalendar loads the stored copy, and
 * configureResetNotifications starts an immediate check and the timed ones. Each result goes
 * through completeCheck, which merges seen keys, saves, informs the panel and picks the notices to
 * announce. A notice goes from sendResetNotification through a deferred postResetNotification to
 * the notification center. markResetNoticeSeen saves its key once it is posted, or at once while
 * notifications are off. resetNotificationsInFlight_ keeps a notice from being sent twice while
 * its callbacks are pending, and the QPointer captures keep late callbacks from touching a
 * destroyed announcer.
 */
#include "BrindleApp/ResetCalendar/ResetCalendarAnnouncer.h"

#include "BrindleCore/Foundation/MainThread.h"
#include "BrindleCore/ResetCalendar/ResetForecastTexts.h"

#include <QPointer>

// The collaborators are kept by reference, except the text, which is copied, and the settings,
// which are moved in.
ResetCalendarAnnouncer::ResetCalendarAnnouncer(Collaborators collaborators, QObject *parent)
    : QObject(parent), source_(collaborators.source), store_(collaborators.store), center_(collaborators.center),
      opener_(collaborators.opener), scheduler_(collaborators.scheduler), text_(collaborators.text),
      settings_(std::move(collaborators.settings)) {}

ResetCalendarAnnouncer::~ResetCalendarAnnouncer() = default;

// Replaces the current calendar with the stored one and reports it to the panel as not failed.
void ResetCalendarAnnouncer::restoreResetCalendar() {
    currentResetCalendar_ = store_.load();
    if (onCalendarChange) onCalendarChange(currentResetCalendar_, false);
}

void ResetCalendarAnnouncer::configureResetNotifications() {
    // Without this guard, a second call would connect linkActivated twice and open each clicked
    // link twice.
    if (!listensForClicks_) {
        connect(&center_, &NotificationCenter::linkActivated, this,
                [this](const QString &, const QUrl &link) { openNotificationLink(link); });
        listensForClicks_ = true;
    }
    // A check started by the permission answer is skipped if one is already in flight.
    center_.requestAuthorization([announcer = QPointer<ResetCalendarAnnouncer>(this)](bool) {
        if (announcer) announcer->checkResetCalendar();
    });
    checkResetCalendar();
    // The timed checks go through the same in-flight guard, so a tick during a running check is
    // skipped.
    resetMonitorTimer_ = scheduler_.makeTimer([this] { checkResetCalendar(); });
    resetMonitorTimer_->start(checkIntervalSeconds, true);
}

void ResetCalendarAnnouncer::stop() {
    if (resetMonitorTimer_) resetMonitorTimer_->stop();
}

void ResetCalendarAnnouncer::checkResetCalendar() {
    // The flag is cleared only in completeCheck, so this depends on the source running each
    // completion exactly once.
    if (isResetMonitorInFlight_) return;
    isResetMonitorInFlight_ = true;
    source_.check(currentResetCalendar_,
                  [announcer = QPointer<ResetCalendarAnnouncer>(this)](CodexResetMonitorSource::CheckResult result) {
                      if (announcer) announcer->completeCheck(std::move(result));
                  });
}

void ResetCalendarAnnouncer::completeCheck(CodexResetMonitorSource::CheckResult result) {
    isResetMonitorInFlight_ = false;
    if (result.isFailure()) {
        // A failure keeps the current calendar and only tells the panel that the sync failed.
        if (onCalendarChange) onCalendarChange(currentResetCalendar_, true);
        return;
    }

    CodexResetCache cache = std::move(result).value();
    // Nothing seen is ever forgotten.
    if (currentResetCalendar_) cache.seenNoticeKeys.unite(currentResetCalendar_->seenNoticeKeys);
    currentResetCalendar_ = std::move(cache);
    // Saved before any notice is sent, so the stored copy already holds the merged seen keys.
    store_.save(*currentResetCalendar_);
    if (onCalendarChange) onCalendarChange(currentResetCalendar_, false);

    const CodexResetFeed &feed = currentResetCalendar_->feed;
    const Date now = scheduler_.now();
    // Announcing needs a checkedAt within 900 s before now and at most 300 s after it. A feed
    // checked 1000 s ago is stored and shown but announces nothing.
    if (!feed.checkedAt) return;
    if (now.secondsSince(*feed.checkedAt) > feedMaximumAgeSeconds) return;
    if (feed.checkedAt->secondsSince(now) > feedMaximumLeadSeconds) return;

    const QList<CodexResetEvent> candidates = feed.notificationCandidates(currentResetCalendar_->seenNoticeKeys, now);
    for (const CodexResetEvent &event : candidates)
        sendResetNotification(event);
}

void ResetCalendarAnnouncer::sendResetNotification(const CodexResetEvent &event) {
    const QString key = event.noticeKey(event.status);
    // A key already on its way is skipped. An event without a source URL is dropped before it
    // enters the in-flight set.
    if (resetNotificationsInFlight_.contains(key)) return;
    const std::optional<QUrl> sourceURL = event.sourceURL(settings_);
    if (!sourceURL) return; // never announced, never marked seen

    resetNotificationsInFlight_.insert(key);
    // Later, so that a second candidate with the same key in this check finds this one in flight.
    runOnContextThread(this, [this, event, key, url = *sourceURL] { postResetNotification(event, key, url); });
}

// The permission is read again for every notice. In each branch that still has an announcer, the
// key leaves the in-flight set once its outcome is known.
void ResetCalendarAnnouncer::postResetNotification(const CodexResetEvent &event, const QString &key,
                                                   const QUrl &sourceURL) {
    center_.authorizationStatus(
        [announcer = QPointer<ResetCalendarAnnouncer>(this), event, key, sourceURL](NotificationAuthorization status) {
            if (!announcer) return;
            // While notifications are off, notices are marked seen rather than piled up for later.
            if (status != NotificationAuthorization::authorized) {
                announcer->markResetNoticeSeen(key);
                announcer->resetNotificationsInFlight_.remove(key);
                return;
            }
            // A notice the server refused stays unseen, so the next check tries it again.
            announcer->center_.add(resetNotification(event, sourceURL, announcer->scheduler_.now(), announcer->text_),
                                   [announcer, key](bool posted) {
                                       if (!announcer) return;
                                       if (posted) announcer->markResetNoticeSeen(key);
                                       announcer->resetNotificationsInFlight_.remove(key);
                                   });
        });
}

// With no current calendar there is nowhere to keep the key, so nothing is recorded. Each key
// added is saved at once.
void ResetCalendarAnnouncer::markResetNoticeSeen(const QString &key) {
    if (!currentResetCalendar_) return;
    currentResetCalendar_->seenNoticeKeys.insert(key);
    store_.save(*currentResetCalendar_);
}

// The identifier uses the same notice key as the seen set, so each notice maps to one notification
// identifier. The title joins kind and status with a middle dot.
UserNotification ResetCalendarAnnouncer::resetNotification(const CodexResetEvent &event, const QUrl &sourceURL,
                                                           Date now, const AppText &text) {
    return UserNotification{
        identifierPrefix + event.noticeKey(event.status),
        event.kindText(text.language) + QStringLiteral(" · ") + event.statusText(now, text.language),
        event.detailText(now, text.language), sourceURL, ResetForecastTexts::viewPost(text.language)};
}

// Only a valid https link whose lower-cased host appears in socialHosts is allowed.
bool ResetCalendarAnnouncer::isAllowedNotificationLink(const QUrl &link, const ResetCalendarSettings &settings) {
    if (!link.isValid() || link.scheme() != QStringLiteral("https")) return false;
    const QString host = link.host().toLower();
    return !host.isEmpty() && settings.socialHosts.contains(host);
}

void ResetCalendarAnnouncer::openNotificationLink(const QUrl &link) {
    if (isAllowedNotificationLink(link, settings_)) opener_.open(link);
}

// Does nothing when there is no calendar, no upcoming announcement or no source URL.
// beforeOpeningAnnouncement runs only when a link is about to open.
void ResetCalendarAnnouncer::openCurrentResetAnnouncement() {
    if (!currentResetCalendar_) return;
    const auto announcement = currentResetCalendar_->feed.upcomingAnnouncement(scheduler_.now());
    if (!announcement) return;
    const auto sourceURL = announcement->sourceURL(settings_);
    if (!sourceURL) return;
    if (beforeOpeningAnnouncement) beforeOpeningAnnouncement();
    opener_.open(*sourceURL);
}

// The calendar page opens without the host check that applies to notification links.
void ResetCalendarAnnouncer::openResetCalendar() { opener_.open(CodexResetFeed::calendarURL(settings_)); }
