#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <functional>

// Shared by the two logo renderers: a 17 x 17 template image at the renderer's pixel ratio.
namespace LogoArtwork {
inline constexpr int side = 17;
QImage draw(const std::function<void(QPainter &)> &paint);
} // namespace LogoArtwork
