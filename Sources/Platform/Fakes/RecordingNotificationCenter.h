/*
 * Answers every call synchronously from public fields a test sets and reads: `status` drives both
 * authorization calls, `failPosts` decides whether `add` keeps a notification and what its
 * completion hears, and `click` emits `linkActivated` directly.
 */
#pragma once

#include "Platform/Notifications/NotificationCenter.h"

#include <QList>

// Keeps what was posted; answers authorization with a status the test sets.
class RecordingNotificationCenter final : public NotificationCenter {
    Q_OBJECT
public:
    using NotificationCenter::NotificationCenter;

    void authorizationStatus(std::function<void(NotificationAuthorization)> completion) override { completion(status); }
    void requestAuthorization(std::function<void(bool)> completion) override {
        ++authorizationRequests;
        // Granted only when `status` is authorized; any other status answers false, and the
        // request is counted either way.
        completion(status == NotificationAuthorization::authorized);
    }
    void add(const UserNotification &notification, std::function<void(bool)> completion = {}) override {
        if (!failPosts) posted.append(notification);
        if (completion) completion(!failPosts);
    }
    void click(const QString &identifier, const QUrl &link) { Q_EMIT linkActivated(identifier, link); }

    NotificationAuthorization status = NotificationAuthorization::authorized;
    QList<UserNotification> posted;
    int authorizationRequests = 0;
    bool failPosts = false; // as if the server refused every notification
};
