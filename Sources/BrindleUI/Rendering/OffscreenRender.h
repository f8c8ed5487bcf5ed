#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Draws a widget tree into an image without showing it: the snapshots of the preview modes and
// the view tests both look at views this way.
namespace OffscreenRender {
QImage render(QWidget &widget, qreal devicePixelRatio = 2.0);
// Writes a PNG; false when the file cannot be written.
bool writePng(const QImage &image, const QString &path);
} // namespace OffscreenRender
