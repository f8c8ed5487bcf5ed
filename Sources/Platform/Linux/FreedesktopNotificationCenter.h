#pragma once

#include "Platform/Notifications/NotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QImage>
#include <QList>
#include <optional>

// Notifications through the desktop's org.freedesktop.Notifications service on the session bus.
// "Authorised" means the service answers. Our identifiers map to the server's ids so that a
// notification posted again replaces its earlier copy; only clicks on ids we posted count.
class FreedesktopNotificationCenter final : public NotificationCenter {
    Q_OBJECT
public:
    // How the server shows whose notification it is: the installed icon's theme name, or where
    // the icon is not installed (a build run from its folder) the picture itself.
    struct ApplicationIcon {
        QString themeName;
        QImage image;
    };

    FreedesktopNotificationCenter(QDBusConnection bus, QString applicationName, ApplicationIcon icon = {},
                                  QObject *parent = nullptr);

    void authorizationStatus(std::function<void(NotificationAuthorization)> completion) override;
    void requestAuthorization(std::function<void(bool granted)> completion) override;
    void add(const UserNotification &notification, std::function<void(bool posted)> completion = {}) override;

    // Servers that read markup render a subset of HTML in the body; our texts are plain, so they
    // are escaped for those. A server without markup shows the body as it is, entities included,
    // so it gets the text unchanged. A post waits until the server has said which it is; one that
    // never says (its capabilities fail) gets the escaped body.
    static QString escapeMarkup(const QString &text);

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    struct Posted {
        QString identifier;
        std::optional<QUrl> link;
    };
    struct Post {
        UserNotification notification;
        std::function<void(bool posted)> completion;
    };
    // Asks for the capabilities once however many wait for them; `done` learns whether the
    // server answered.
    void queryCapabilities(std::function<void(bool answered)> done);
    // Sends `post`, or queues it behind a post of the same identifier whose reply has not come,
    // since only that reply tells which server id the new one replaces.
    void send(Post post);
    void notify(Post post);
    // The reply to the post in flight for `identifier` came: the next one queued behind it goes.
    void sent(const QString &identifier);
    void remember(uint serverId, const QString &identifier, const std::optional<QUrl> &link);

    QDBusConnection bus_;
    QString applicationName_;
    ApplicationIcon icon_;
    std::optional<bool> bodyMarkup_; // whether the server reads markup in the body; none until known
    QList<std::function<void(bool)>> capabilityWaiters_; // non-empty while the query is out
    QHash<QString, QList<Post>> waiting_;                // identifier -> posts behind the one in flight (key present
                                                         // while one is in flight)
    QHash<QString, uint> serverIds_;                     // our identifier -> server id
    QHash<uint, Posted> posted_;                         // server id -> what we posted
    QList<uint> postedOrder_;                            // oldest first, to keep the maps bounded
};
