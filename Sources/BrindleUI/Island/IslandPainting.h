#pragma once

#include "BrindleCore/Panel/StatusPanelQuotaWindow.h"
#include "BrindleCore/Quota/QuotaProvider.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;

// The small pieces the island's views draw: accents, the two quota rings, the provider marks and
// the brand mark. Everything is drawn in device-independent points on a black island.
namespace IslandPainting {
QColor accent(QuotaProvider provider);
QColor innerAccent(QuotaProvider provider);

// Two concentric rings in a 108 × 108 square at `origin`: each arc starts at 12 o'clock and runs
// clockwise over the remaining share; the percentages and window names sit in the middle.
void paintQuotaRings(QPainter &painter, QPointF origin, const std::optional<StatusPanelQuotaWindow> &outer,
                     const std::optional<StatusPanelQuotaWindow> &inner, QColor outerColor, QColor innerColor,
                     const std::function<QString(const StatusPanelQuotaWindow &)> &label);

// The desktop applications' own marks are not available here, so a provider shows its two letters.
QString markLetters(QuotaProvider provider);
void paintProviderMark(QPainter &painter, const QRectF &square, QuotaProvider provider);
// The brand mark ("varnel-mark.png" of the resources), scaled to fit the square; without it, a
// ring with its left half filled stands in.
void paintBrandMark(QPainter &painter, const QRectF &square);
QImage brandMarkImage();
} // namespace IslandPainting
