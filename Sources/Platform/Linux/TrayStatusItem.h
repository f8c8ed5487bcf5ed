#pragma once

#include "Platform/StatusItem/StatusItem.h"

#include <QSystemTrayIcon>

// The status item as a StatusNotifierItem / XEmbed tray icon. The picture is handed to the
// tray only when it changed, since every change is a D-Bus round trip for the tray host.
class TrayStatusItem final : public StatusItem {
    Q_OBJECT
public:
    explicit TrayStatusItem(QObject *parent = nullptr);

    void setImage(const QImage &templateImage) override;
    void setToolTip(const QString &accessibilityLabel, const QString &help) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    std::optional<QRect> screenGeometry() const override;
    void setContextMenu(QMenu *menu) override;

private:
    QSystemTrayIcon icon_;
    QImage lastImage_;
    bool hostShowsMenu_ = false;
};
