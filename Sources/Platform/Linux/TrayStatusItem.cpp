#include "Platform/Linux/TrayStatusItem.h"

#include "Platform/StatusItem/TemplateImage.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QPixmap>

TrayStatusItem::TrayStatusItem(QObject *parent) : StatusItem(parent) {
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked(StatusItemClick::left, QCursor::pos());
        else if (reason == QSystemTrayIcon::Context && !hostShowsMenu_)
            Q_EMIT clicked(StatusItemClick::right, QCursor::pos()); // else the menu is already up
    });
}

void TrayStatusItem::setImage(const QImage &templateImage) {
    if (templateImage == lastImage_) return;
    lastImage_ = templateImage;
    const QColor tint = QGuiApplication::palette().color(QPalette::WindowText);
    icon_.setIcon(QIcon(QPixmap::fromImage(TemplateImage::tinted(templateImage, tint))));
}

void TrayStatusItem::setToolTip(const QString &accessibilityLabel, const QString &help) {
    icon_.setToolTip(help.isEmpty() ? accessibilityLabel : accessibilityLabel + u'\n' + help);
}

void TrayStatusItem::setVisible(bool visible) { icon_.setVisible(visible); }

void TrayStatusItem::setContextMenu(QMenu *menu) {
    icon_.setContextMenu(menu);
    hostShowsMenu_ = menu != nullptr;
}

bool TrayStatusItem::isVisible() const { return icon_.isVisible(); }

std::optional<QRect> TrayStatusItem::screenGeometry() const {
    const QRect rect = icon_.geometry();
    if (rect.isEmpty()) return std::nullopt;
    return rect;
}
