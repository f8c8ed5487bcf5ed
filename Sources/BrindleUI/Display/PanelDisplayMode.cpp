#include "BrindleUI/Display/PanelDisplayMode.h"

namespace PanelDisplayModes {

QString toRawValue(PanelDisplayMode mode) {
    return mode == PanelDisplayMode::island ? QStringLiteral("island") : QStringLiteral("menuBar");
}

std::optional<PanelDisplayMode> fromRawValue(const QString &rawValue) {
    if (rawValue == u"menuBar") return PanelDisplayMode::menuBar;
    if (rawValue == u"island") return PanelDisplayMode::island;
    return std::nullopt;
}

} // namespace PanelDisplayModes
