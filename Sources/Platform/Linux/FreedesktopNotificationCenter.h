#pragma once

#include "Platform/Notifications/NotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <optional>

// Notifications through the desktop's org.freedesktop.Notifications service on the session bus.
// "Authorised" means the service answers. Our identifiers map to the server's ids so that a
// notification posted again replaces its earlier copy; only clicks on ids we posted count.
class FreedesktopNotificationCenter final : public NotificationCenter {
    Q_OBJECT
public:
    explicit FreedesktopNotificationCenter(QDBusConnection bus, QString applicationName, QObject *parent = nullptr);

    void authorizationStatus(std::function<void(NotificationAuthorization)> completion) override;
    void requestAuthorization(std::function<void(bool granted)> completion) override;
    void add(const UserNotification &notification, std::function<void(bool posted)> completion = {}) override;

    // Servers that read markup render a subset of HTML in the body; our texts are plain, so they
    // are escaped for those. A server without markup shows the body as it is, entities included,
    // so it gets the text unchanged. Until a server has said which it is, the body is escaped.
    static QString escapeMarkup(const QString &text);

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    struct Posted {
        QString identifier;
        std::optional<QUrl> link;
    };
    void remember(uint serverId, const QString &identifier, const std::optional<QUrl> &link);

    QDBusConnection bus_;
    QString applicationName_;
    std::optional<bool> bodyMarkup_; // whether the server reads markup in the body; none until known
    QHash<QString, uint> serverIds_; // our identifier -> server id
    QHash<uint, Posted> posted_;     // server id -> what we posted
    QList<uint> postedOrder_;        // oldest first, to keep the maps bounded
};
