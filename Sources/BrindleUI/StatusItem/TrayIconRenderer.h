#pragma once

#include "BrindleUI/Display/BatteryStyle.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <optional>

// The tray's own picture: tray hosts give an icon a square slot of 16 to 24 pixels and scale the
// wide status picture down to an unreadable strip, so the tray gets a square one whose number
// fills most of the slot's height. Templates like the wide picture (black, alpha only), drawn at
// each size natively rather than scaled.
namespace TrayIconRenderer {

// Where the number goes in a square of `side` pixels. In the badge style (`embedded`) the number
// is cut out of a filled battery; elsewhere it is drawn. The rest of the square holds the style's
// battery glyph: a level bar or five cells under the number, the badge around it, or nothing.
struct Layout {
    QRectF number;
    bool numberCutOut = false;
};
Layout layout(BatteryStyle style, int side);

// A missing percentage shows "--"; a present one is clamped to 0...100 and shown without a
// percent sign, which the slot has no room for.
QImage image(BatteryStyle style, std::optional<int> remainingPercent, int side);

// The sizes tray hosts ask for, each drawn on its own.
QList<QImage> images(BatteryStyle style, std::optional<int> remainingPercent);

} // namespace TrayIconRenderer
