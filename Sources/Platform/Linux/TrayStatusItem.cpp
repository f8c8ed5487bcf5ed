#include "Platform/Linux/TrayStatusItem.h"

#include "Platform/StatusItem/TemplateImage.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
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
    // A theme switched between light and dark recolours the icon.
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

void TrayStatusItem::setImage(const QImage &, const QList<QImage> &squareTemplates) {
    if (squareTemplates == squareTemplates_) return;
    squareTemplates_ = squareTemplates;
    applyIcon();
}

void TrayStatusItem::applyIcon() {
    const QColor panel = QGuiApplication::palette().color(QPalette::Window);
    QIcon icon;
    for (const QImage &square : squareTemplates_)
        icon.addPixmap(QPixmap::fromImage(TemplateImage::onPanel(square, panel)));
    icon_.setIcon(icon);
}

bool TrayStatusItem::eventFilter(QObject *watched, QEvent *event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange &&
        !squareTemplates_.isEmpty())
        applyIcon();
    return StatusItem::eventFilter(watched, event);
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
