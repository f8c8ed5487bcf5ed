#pragma once

#include <QColor>
#include <QImage>

namespace TemplateImage {
// Keeps each pixel's alpha and replaces its colour with `tint`.
QImage tinted(const QImage &templateImage, const QColor &tint);
// For a tray on a panel of colour `panel`: light ink on a dark panel, dark ink on a light one,
// with a one-pixel rim of the other colour around the ink. The panel's colour comes from the
// theme's window colour, which is not always the panel's own, so the rim keeps the picture
// readable when the guess is wrong.
QImage onPanel(const QImage &templateImage, const QColor &panel);
} // namespace TemplateImage
