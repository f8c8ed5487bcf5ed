#include "BrindleUI/Island/NotchPresentation.h"

QSizeF NotchPresentation::islandSize() const {
    return expanded_ ? QSizeF(panelWidth_, panelHeight_) : QSizeF(neckWidth_, neckHeight_);
}
