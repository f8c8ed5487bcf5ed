#pragma once

#include "Platform/StatusItem/StatusItem.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

class QMenu;

// The status item that follows the desktop's tray host: in the tray while one runs, else in the
// fall-back window. At login the panel often starts after the application, and a panel may
// restart; the item moves when the host's watcher appears on or leaves the session bus, and the
// new backend gets the picture, tip, visibility and menu the old one had.
class TrayHostFollowingStatusItem final : public StatusItem {
    Q_OBJECT
public:
    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

    // Makes the tray backend (true) or the fall-back window (false).
    using Backends = std::function<std::unique_ptr<StatusItem>(bool inTray)>;

    // `trayAvailable` says whether a tray host runs now; by default Qt's own answer.
    explicit TrayHostFollowingStatusItem(QDBusConnection bus, Backends backends = nullptr,
                                         std::function<bool()> trayAvailable = nullptr, QObject *parent = nullptr);
    ~TrayHostFollowingStatusItem() override;

    void setImage(const QImage &wideTemplate, const QList<QImage> &squareTemplates) override;
    void setToolTip(const QString &accessibilityLabel, const QString &help) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    std::optional<QRect> screenGeometry() const override;
    void setContextMenu(QMenu *menu) override;

    bool isInTray() const { return inTray_; }
    StatusItem &backend() const { return *backend_; }

private:
    void use(bool inTray);

    Backends backends_;
    std::function<bool()> trayAvailable_;
    QDBusServiceWatcher watcher_;
    std::unique_ptr<StatusItem> backend_;
    bool inTray_ = false;

    QImage image_;
    QList<QImage> squareImages_;
    QString accessibilityLabel_;
    QString help_;
    bool visible_ = false;
    QPointer<QMenu> menu_;
};
