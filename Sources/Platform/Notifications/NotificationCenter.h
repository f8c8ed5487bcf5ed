#pragma once

#include "Platform/Notifications/UserNotification.h"

#include <QObject>
#include <functional>

// Posts user notifications and reports which notification's link the user chose. Answers arrive
// on the main thread.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationCenter() override = default;

    virtual void authorizationStatus(std::function<void(NotificationAuthorization)> completion) = 0;
    virtual void requestAuthorization(std::function<void(bool granted)> completion) = 0;
    // Posts at once. `completion`, when given, learns whether the notification was accepted.
    virtual void add(const UserNotification &notification, std::function<void(bool posted)> completion = {}) = 0;

Q_SIGNALS:
    // The user clicked a notification (or its link button) that carries a link. The receiver
    // decides whether the link may be opened.
    void linkActivated(const QString &identifier, const QUrl &link);
};
