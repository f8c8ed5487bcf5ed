#pragma once

#include "Platform/StatusItem/StatusItem.h"

#include <QSystemTrayIcon>

// The status item as a StatusNotifierItem / XEmbed tray icon. Tray hosts give it a square slot
// and scale whatever they get into it, so it shows the square pictures, one per size, coloured
// for the theme's panel. The icon is handed to the tray only when it changed, since every change
// is a D-Bus round trip for the tray host.
class TrayStatusItem final : public StatusItem {
    Q_OBJECT
public:
    explicit TrayStatusItem(QObject *parent = nullptr);

    void setImage(const QImage &wideTemplate, const QList<QImage> &squareTemplates) override;
    void setToolTip(const QString &accessibilityLabel, const QString &help) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    std::optional<QRect> screenGeometry() const override;
    void setContextMenu(QMenu *menu) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyIcon();

    QSystemTrayIcon icon_;
    QList<QImage> squareTemplates_;
    bool hostShowsMenu_ = false;
};
