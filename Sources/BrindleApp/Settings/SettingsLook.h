#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

class QLabel;

// The settings window's fixed light look: it does not follow the desktop's dark theme, so its
// surfaces, text and controls are the light ones everywhere, offscreen included.
namespace SettingsLook {

QColor windowBackground();
QColor controlBackground();
QColor separator();
QColor label();
QColor secondaryLabel();
QColor accent();
QColor selection();

// The interface font at `size` points-as-pixels, pinned like the panels' so pictures agree.
QFont font(qreal size, QFont::Weight weight = QFont::Normal);
// A label in that font and colour.
QLabel *makeLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color);
// A palette of the light colours for every widget of the window.
QPalette palette();

// The row and sidebar symbol named `name`, drawn in `color`; an empty icon for a name we do
// not draw.
QIcon symbol(const QString &name, const QColor &color, int size = 18);
// The application's icon from the resources; an empty pixmap when it cannot be read.
QPixmap applicationIcon(int size);

} // namespace SettingsLook
