/*
 * Makes the settings window's labels in the theme font with a fixed text colour, and loads the
 * application icon from the resources.
 */
#include "BrindleApp/Settings/SettingsLook.h"

#include "BrindleUI/Theme/Theme.h"

#include <QLabel>
#include <QPixmap>

namespace SettingsLook {

QPixmap applicationIcon(int size) {
    QPixmap icon(QStringLiteral(":/brindle/varnel-icon.png"));
    if (icon.isNull()) return QPixmap();
    // Twice the asked size, for example 32 gives 64×64, so the icon stays sharp at a device pixel
    // ratio of 2.
    return icon.scaled(size * 2, size * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QLabel *makeLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color) {
    auto *label = new QLabel(text);
    label->setFont(Theme::font(size, weight));
    // A `QLabel` draws its text in the palette's WindowText role, so setting it colours the label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace SettingsLook
