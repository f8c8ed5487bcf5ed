#pragma once

#include "BrindleUI/Theme/Symbols.h"

#include <QIcon>

// A drawn symbol as a button's icon, sharp on a doubled-density screen: `size` is the icon's
// side in points.
QIcon symbolIcon(Symbol symbol, const QColor &color, int size);
