/*
 * One two-entry table turns each panel display mode into its stored raw text, and a stored text
 * back into a mode, giving none for any other text.
 */
#include "BrindleUI/Display/PanelDisplayMode.h"

#include "BrindleCore/Foundation/RawValueTable.h"

namespace {
constexpr RawValueTable<PanelDisplayMode, 2> rawValues({{
    {PanelDisplayMode::menuBar, u"menuBar"},
    {PanelDisplayMode::island, u"island"},
}});
} // namespace

namespace PanelDisplayModes {

QString toRawValue(PanelDisplayMode mode) { return rawValues.toRawValue(mode); }

std::optional<PanelDisplayMode> fromRawValue(const QString &rawValue) { return rawValues.fromRawValue(rawValue); }

} // namespace PanelDisplayModes
