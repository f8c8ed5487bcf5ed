#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Draws a widget tree into an image without showing it: the snapshots of the preview modes and
// the view tests both look at views this way.
namespace OffscreenRender {
QImage render(QWidget &widget, qreal devicePixelRatio = 2.0);
// Writes a PNG whole or not at all; false when the file cannot be written, with the system's
// reason in `error`.
bool writePng(const QImage &image, const QString &path, QString *error = nullptr);
} // namespace OffscreenRender
