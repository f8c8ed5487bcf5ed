#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;

// The settings window's widgets in its fixed light look (`Theme::Settings`).
namespace SettingsLook {

// A label in the interface font and `color`.
QLabel *makeLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color);

// The application's icon from the resources; an empty pixmap when it cannot be read.
QPixmap applicationIcon(int size);

} // namespace SettingsLook
