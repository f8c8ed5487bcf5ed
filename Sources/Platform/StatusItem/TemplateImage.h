#pragma once

#include <QColor>
#include <QImage>

namespace TemplateImage {
// Keeps each pixel's alpha and replaces its colour with `tint`.
QImage tinted(const QImage &templateImage, const QColor &tint);
} // namespace TemplateImage
