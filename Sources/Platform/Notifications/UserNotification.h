#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// One notification as the application posts it. Title and body are plain text; a backend that
// renders markup escapes them.
struct UserNotification {
    QString identifier; // posting again with the same identifier replaces the earlier one
    QString title;
    QString body;
    std::optional<QUrl> link; // offered to the user; opened only by the application's own rule
    QString linkActionTitle;  // the label of the button that opens the link

    bool operator==(const UserNotification &) const = default;
};

enum class NotificationAuthorization { notDetermined, denied, authorized };
