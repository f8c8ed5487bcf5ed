/*
 * Posts user notifications to the freedesktop notification server over D-Bus and turns clicks on
 * them into link activations. Before the first post it asks for the server's capabilities once;
 * the answer decides whether the body is escaped as markup. Posts that share an identifier go out
 * one at a time, so each can carry the server id its predecessor got and replace that
 * notification. Replies fill maps from identifier to server id and back, bounded to the most
 * recent ids, and ActionInvoked signals are looked up there. Completions run only when the
 * asynchronous replies arrive.
 */
#include "Platform/Linux/FreedesktopNotificationCenter.h"
#include "Platform/PlatformLog.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>
#include <utility>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");
const QString linkAction = QStringLiteral("open-link");
// Bounds how many server ids are remembered. When the 257th arrives, the oldest id and its
// identifier are forgotten, so a click on it is ignored and a repost of that identifier gets a
// fresh id instead of replacing it.
constexpr int rememberedNotifications = 256;

// The "image-data" hint: width, height, row stride, alpha, bits per sample, channels, RGBA bytes.
struct NotificationImage {
    QImage rgba;
};
// Writes the structure in the field order the hint expects. Alpha, 8 bits and 4 channels are fixed
// because the constructor converts the icon to RGBA8888. The byte array covers every row at its
// full stride, padding included.
QDBusArgument &operator<<(QDBusArgument &argument, const NotificationImage &image) {
    const QImage &rgba = image.rgba;
    argument.beginStructure();
    argument << rgba.width() << rgba.height() << int(rgba.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char *>(rgba.constBits()), int(rgba.sizeInBytes()));
    argument.endStructure();
    return argument;
}
// qDBusRegisterMetaType needs a demarshalling operator as well, but the hint is only ever sent, so
// nothing is read.
const QDBusArgument &operator>>(const QDBusArgument &argument, NotificationImage &) { return argument; }
} // namespace

Q_DECLARE_METATYPE(NotificationImage)

FreedesktopNotificationCenter::FreedesktopNotificationCenter(QDBusConnection bus, QString applicationName,
                                                             ApplicationIcon icon, QObject *parent)
    : NotificationCenter(parent), bus_(std::move(bus)), applicationName_(std::move(applicationName)),
      icon_(std::move(icon)) {
    // Servers show small icons; a large picture would cost every post its size on the bus.
    if (!icon_.image.isNull() && (icon_.image.width() > 128 || icon_.image.height() > 128))
        icon_.image = icon_.image.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Converting once here keeps each post from converting again. It also gives the byte layout
    // that the fixed alpha and channel values in the marshaller describe.
    if (!icon_.image.isNull()) icon_.image = icon_.image.convertToFormat(QImage::Format_RGBA8888);
    // Must happen before the first Notify that carries image-data, or QtDBus cannot marshal the
    // NotificationImage inside the variant.
    qDBusRegisterMetaType<NotificationImage>();
    // The server broadcasts these signals for every client's notifications; onActionInvoked keeps
    // only ids found in posted_.
    bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotificationCenter::authorizationStatus(std::function<void(NotificationAuthorization)> completion) {
    // Asking for the capabilities both proves that a server answers and tells whether it reads
    // markup in the body, which decides how the body is sent.
    queryCapabilities([completion = std::move(completion)](bool answered) {
        completion(answered ? NotificationAuthorization::authorized : NotificationAuthorization::denied);
    });
}

void FreedesktopNotificationCenter::queryCapabilities(std::function<void(bool)> done) {
    capabilityWaiters_.append(std::move(done));
    if (capabilityWaiters_.size() > 1) return; // the query is already out
    const auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    // A timeout counts as an error. It leaves bodyMarkup_ empty, so the waiting posts go out with
    // an escaped body rather than being held longer.
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        if (!reply.isError()) bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
        // std::exchange empties the list before any waiter runs, so a waiter that calls
        // queryCapabilities again starts a new query instead of joining this finished one.
        for (auto &waiter : std::exchange(capabilityWaiters_, {}))
            waiter(!reply.isError());
    });
}

void FreedesktopNotificationCenter::requestAuthorization(std::function<void(bool)> completion) {
    // There is nothing to ask for: a running service is the permission.
    authorizationStatus([completion = std::move(completion)](NotificationAuthorization status) {
        completion(status == NotificationAuthorization::authorized);
    });
}

QString FreedesktopNotificationCenter::escapeMarkup(const QString &text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

void FreedesktopNotificationCenter::add(const UserNotification &notification,
                                        std::function<void(bool posted)> completion) {
    Post post{notification, std::move(completion)};
    // Only whether the answer is known is tested, not its value. A server that answered without
    // body-markup skips the query too. After a failed query the optional stays empty, so each
    // later add asks again.
    if (bodyMarkup_) {
        send(std::move(post));
        return;
    }
    // The answer is ignored because a failed query still sends; notify then escapes the body, as
    // it does for any unknown capability.
    queryCapabilities([this, post = std::move(post)](bool) mutable { send(std::move(post)); });
}

void FreedesktopNotificationCenter::send(Post post) {
    const QString identifier = post.notification.identifier;
    // The key is present while an earlier post for this identifier awaits its reply. This post
    // must wait for that reply's server id in order to replace it.
    if (const auto queue = waiting_.find(identifier); queue != waiting_.end()) {
        queue->append(std::move(post));
        return;
    }
    // An empty queue under the key marks this post as in flight.
    waiting_.insert(identifier, {});
    notify(std::move(post));
}

void FreedesktopNotificationCenter::notify(Post post) {
    const QString identifier = post.notification.identifier;
    const UserNotification &notification = post.notification;
    QStringList actions;
    if (notification.link) {
        // "default" is a click on the body; some servers ignore it, so the link is a button too.
        actions << defaultAction << notification.linkActionTitle << linkAction << notification.linkActionTitle;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("local.tessmark.brindle"));
    // A theme name takes precedence; the picture is sent only when there is no installed icon to
    // name.
    if (icon_.themeName.isEmpty() && !icon_.image.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(NotificationImage{icon_.image}));

    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // A replaces_id of 0 asks for a new notification. For example, if identifier "x" earlier got
    // id 42, the repost sends 42 and the server replaces that notification.
    message << applicationName_ << serverIds_.value(identifier, 0u) << icon_.themeName << notification.title
            << (bodyMarkup_ == false ? notification.body : escapeMarkup(notification.body)) << actions << hints
            << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier, link = notification.link,
             completion = std::move(post.completion)](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                // A failed post remembers nothing, so the identifier keeps its earlier server id.
                // sent() still runs, so later posts queued for it are not blocked.
                if (reply.isError())
                    qCWarning(platformLog)
                        << "The notification could not be shown:" << reply.error().name() << reply.error().message();
                else
                    remember(reply.value(), identifier, link);
                if (completion) completion(!reply.isError());
                sent(identifier);
            });
}

void FreedesktopNotificationCenter::sent(const QString &identifier) {
    const auto queue = waiting_.find(identifier);
    if (queue == waiting_.end()) return;
    // Nothing is queued, so the key goes and the next send for this identifier is posted straight
    // away.
    if (queue->isEmpty()) {
        waiting_.erase(queue);
        return;
    }
    notify(queue->takeFirst()); // the entry stays: this one is now in flight
}

void FreedesktopNotificationCenter::remember(uint serverId, const QString &identifier,
                                             const std::optional<QUrl> &link) {
    // A different id means the server did not replace the old notification. The old id is
    // forgotten, so clicks on it are ignored and it no longer takes a slot in the bound.
    if (const auto old = serverIds_.constFind(identifier); old != serverIds_.constEnd() && *old != serverId) {
        posted_.remove(*old);
        postedOrder_.removeAll(*old);
    }
    serverIds_.insert(identifier, serverId);
    posted_.insert(serverId, Posted{identifier, link});
    // Removing first moves a reused id to the newest end, so it is counted once and not evicted
    // early.
    postedOrder_.removeAll(serverId);
    postedOrder_.append(serverId);
    // Example: with 256 ids held, adding another drops the first id in postedOrder_, its posted_
    // entry and its identifier's mapping.
    while (postedOrder_.size() > rememberedNotifications) {
        const uint oldest = postedOrder_.takeFirst();
        serverIds_.remove(posted_.value(oldest).identifier);
        posted_.remove(oldest);
    }
}

void FreedesktopNotificationCenter::onActionInvoked(uint serverId, const QString &actionKey) {
    const auto it = posted_.constFind(serverId);
    if (it == posted_.constEnd() || !it->link) return; // not ours, or nothing to open
    // Only the two actions notify adds open the link; any other key the server reports is ignored.
    if (actionKey != defaultAction && actionKey != linkAction) return;
    Q_EMIT linkActivated(it->identifier, *it->link);
}

void FreedesktopNotificationCenter::onNotificationClosed(uint, uint) {
    // The server may reuse nothing of a closed id, but a click can still arrive just before
    // the close: keep the entry until the bounded map drops it.
}
