#pragma once

#include "Platform/StatusItem/StatusItem.h"

#include <QSystemTrayIcon>
#include <memory>
#include <optional>

class DesktopColorScheme;

// The status item as a StatusNotifierItem / XEmbed tray icon. Tray hosts give it a square slot
// and scale whatever they get into it, so it shows the square pictures, one per size, coloured
// for the panel the desktop says it has (light ink with a dark edge where it says nothing, which
// reads on either); a change of the desktop's scheme recolours it. The icon is handed to the tray only when it changed,
// since every change is a D-Bus round trip for the tray host.
class TrayStatusItem final : public StatusItem {
    Q_OBJECT
public:
    explicit TrayStatusItem(std::shared_ptr<DesktopColorScheme> scheme = nullptr, QObject *parent = nullptr);

    // The pictures as the tray receives them, for the panel the desktop says it has.
    static QList<QImage> forPanel(const QList<QImage> &squareTemplates, std::optional<bool> darkPanel);
    const QList<QImage> &shownImages() const { return shown_; }

    void setImage(const QImage &wideTemplate, const QList<QImage> &squareTemplates) override;
    void setToolTip(const QString &accessibilityLabel, const QString &help) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    std::optional<QRect> screenGeometry() const override;
    void setContextMenu(QMenu *menu) override;

private:
    void applyIcon();

    std::shared_ptr<DesktopColorScheme> scheme_;
    QSystemTrayIcon icon_;
    QList<QImage> squareTemplates_;
    QList<QImage> shown_;
    bool hostShowsMenu_ = false;
};
