#pragma once

#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Text/AppLanguage.h"
#include "BrindleUI/Display/BatteryStyle.h"
#include "BrindleUI/Display/StatusIdentityMode.h"
#include "BrindleUI/StatusItem/StatusPresentation.h"

#include <QFont>
#include <QString>
#include <optional>

// Draws the tray item's picture for one provider: an optional identity (name or logo), the
// battery in one of four styles, an optional percentage and an optional compact countdown.
// Geometry is in logical pixels, with the layout's origins at the bottom-left as the battery
// shapes are specified; everything is black with partial alpha, and no colour depends on the
// percentage. Pure: the same inputs give the same pixels.
class BatteryStatusRenderer {
public:
    // Trays scale the picture down to their own size; drawing at twice the logical size keeps it
    // crisp on high-density panels.
    static constexpr qreal devicePixelRatio = 2.0;
    static constexpr int imageHeight = 18;

    // A missing percentage is unknown ("--"); a present one is clamped to 0...100.
    StatusPresentation presentation(BatteryStyle style, std::optional<int> remainingPercent,
                                    StatusIdentityMode identityMode, const std::optional<QString> &compactReset,
                                    QuotaProvider provider, AppLanguage language) const;
    // The older form: the name when `showsCodexLabel`, nothing otherwise; no countdown, and a label
    // without the countdown and identity clauses.
    StatusPresentation presentation(BatteryStyle style, std::optional<int> remainingPercent, bool showsCodexLabel,
                                    QuotaProvider provider, AppLanguage language) const;

    // The fonts are pinned so that the picture is the same on every desktop: the tray's text font,
    // and a font with digits of one width for the numbers inside the battery.
    static QFont menuBarFont();
    static QFont monospacedDigitFont(int pixelSize, QFont::Weight weight);
};
