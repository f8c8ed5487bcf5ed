#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

class QLabel;

// The settings window's widgets in its fixed light look (`Theme::Settings`).
namespace SettingsLook {

// A label in the interface font and `color`.
QLabel *makeLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color);

// The row and sidebar symbol named `name`, drawn in `color`; an empty icon for a name we do
// not draw.
QIcon symbol(const QString &name, const QColor &color, int size = 18);
// The application's icon from the resources; an empty pixmap when it cannot be read.
QPixmap applicationIcon(int size);

} // namespace SettingsLook
