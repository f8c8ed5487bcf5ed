/*
 * Shows the square template pictures as a QSystemTrayIcon, recoloured for the panel shade that the
 * DesktopColorScheme reports, and turns the icon's activation reasons into left and right clicks.
 * setImage stores the templates and applyIcon rebuilds the icon from them; a change of scheme runs
 * applyIcon again on the stored templates. The wide picture is ignored here.
 */
#include "Platform/Linux/TrayStatusItem.h"

#include "Platform/Linux/DesktopColorScheme.h"
#include "Platform/StatusItem/TemplateImage.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <utility>

TrayStatusItem::TrayStatusItem(std::shared_ptr<DesktopColorScheme> scheme, QObject *parent)
    : StatusItem(parent), scheme_(std::move(scheme)) {
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A Trigger is a primary click. A context request becomes a right click only when no menu
        // was given, since with a menu set the host opens it itself.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked(StatusItemClick::left, QCursor::pos());
        else if (reason == QSystemTrayIcon::Context && !hostShowsMenu_)
            Q_EMIT clicked(StatusItemClick::right, QCursor::pos()); // else the menu is already up
    });
    if (scheme_)
        connect(scheme_.get(), &DesktopColorScheme::changed, this, [this] {
            // Before any image is set there is nothing to recolour, so the change is ignored.
            if (!squareTemplates_.isEmpty()) applyIcon();
        });
}

void TrayStatusItem::setImage(const QImage &, const QList<QImage> &squareTemplates) {
    // An unchanged list returns early, so the icon is not sent to the host again.
    if (squareTemplates == squareTemplates_) return;
    squareTemplates_ = squareTemplates;
    applyIcon();
}

QList<QImage> TrayStatusItem::forPanel(const QList<QImage> &squareTemplates, std::optional<bool> darkPanel) {
    // The application's palette says nothing about the panel: a dark panel under a light theme
    // is the common case. Unsaid, the ink is light with a dark edge.
    const QColor panel = darkPanel.value_or(true) ? QColor(0x24, 0x24, 0x26) : QColor(0xED, 0xED, 0xED);
    QList<QImage> images;
    for (const QImage &square : squareTemplates)
        images.append(TemplateImage::onPanel(square, panel));
    return images;
}

void TrayStatusItem::applyIcon() {
    // Without a scheme object the shade is unknown, and forPanel treats it as dark.
    shown_ = forPanel(squareTemplates_, scheme_ ? scheme_->prefersDark() : std::nullopt);
    QIcon icon;
    // Each size becomes one pixmap of the same QIcon, and the host picks the size it needs.
    for (const QImage &square : std::as_const(shown_))
        icon.addPixmap(QPixmap::fromImage(square));
    icon_.setIcon(icon);
}

void TrayStatusItem::setToolTip(const QString &accessibilityLabel, const QString &help) {
    // A label "Tasks" with help "Open list" gives a two-line tip; an empty help leaves the label
    // alone.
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
    // An empty rectangle means the host gave no geometry, which is reported as no position at all.
    if (rect.isEmpty()) return std::nullopt;
    return rect;
}
