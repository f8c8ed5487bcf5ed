/*
 * Keeps one StatusItem backend at a time, made by the Backends function, and swaps it between the
 * tray and the fall-back window as the watcher service registers on or leaves the bus. Each setter
 * stores its value before passing it on, so that use() can replay the picture, tip, menu and
 * visibility onto a newly made backend. Clicks from the backend are sent on as this item's own
 * clicked signal. The constructor runs use() before any setter can be called, because the setters
 * dereference backend_ without a check.
 */
#include "Platform/Linux/TrayHostFollowingStatusItem.h"

#include "Platform/Linux/TrayStatusItem.h"
#include "Platform/Linux/WindowStatusItem.h"

#include <QMenu>
#include <QSystemTrayIcon>

TrayHostFollowingStatusItem::TrayHostFollowingStatusItem(QDBusConnection bus, Backends backends,
                                                         std::function<bool()> trayAvailable, QObject *parent)
    : StatusItem(parent), backends_(std::move(backends)), trayAvailable_(std::move(trayAvailable)),
      watcher_(watcherService, bus,
               QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration) {
    // An empty function falls back to the platform's tray or window item, so callers may pass
    // nullptr.
    if (!backends_)
        backends_ = [](bool inTray) -> std::unique_ptr<StatusItem> {
            if (inTray) return std::make_unique<TrayStatusItem>();
            return std::make_unique<WindowStatusItem>();
        };
    if (!trayAvailable_) trayAvailable_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

    // The item moves into the tray only when it is not there yet, so a repeated registration does
    // not rebuild the backend.
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (!inTray_) use(true);
    });
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Another kind of tray (the X11 one) may still be there.
        if (inTray_ && !trayAvailable_()) use(false);
    });
    // The first backend follows what is available now; until this line runs, backend_ is null.
    use(trayAvailable_());
}

TrayHostFollowingStatusItem::~TrayHostFollowingStatusItem() = default;

void TrayHostFollowingStatusItem::use(bool inTray) {
    // The old backend goes first, so that the item is never shown twice.
    backend_.reset();
    inTray_ = inTray;
    backend_ = backends_(inTray);
    connect(backend_.get(), &StatusItem::clicked, this, &StatusItem::clicked);
    // A null image or an empty tip means nothing has been set yet, so neither is pushed as a
    // blank. Visibility is always replayed, and it starts out hidden.
    if (!image_.isNull()) backend_->setImage(image_, squareImages_);
    if (!accessibilityLabel_.isEmpty() || !help_.isEmpty()) backend_->setToolTip(accessibilityLabel_, help_);
    // menu_ is a QPointer, so a menu deleted since it was set reads as null and is not handed on.
    if (menu_) backend_->setContextMenu(menu_);
    backend_->setVisible(visible_);
}

void TrayHostFollowingStatusItem::setImage(const QImage &wideTemplate, const QList<QImage> &squareTemplates) {
    image_ = wideTemplate;
    squareImages_ = squareTemplates;
    backend_->setImage(wideTemplate, squareTemplates);
}

void TrayHostFollowingStatusItem::setToolTip(const QString &accessibilityLabel, const QString &help) {
    accessibilityLabel_ = accessibilityLabel;
    help_ = help;
    backend_->setToolTip(accessibilityLabel, help);
}

void TrayHostFollowingStatusItem::setVisible(bool visible) {
    visible_ = visible;
    backend_->setVisible(visible);
}

bool TrayHostFollowingStatusItem::isVisible() const { return backend_->isVisible(); }

std::optional<QRect> TrayHostFollowingStatusItem::screenGeometry() const { return backend_->screenGeometry(); }

void TrayHostFollowingStatusItem::setContextMenu(QMenu *menu) {
    menu_ = menu;
    backend_->setContextMenu(menu);
}
