#pragma once

#include "BrindleCore/Onboarding/OnboardingTexts.h"
#include "BrindleCore/Text/Symbol.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QLabel;

// The first-run guide's widgets in its fixed dark look (`Theme::Guide`).
namespace GuideStyle {

// A status's colour.
QColor color(OnboardingTexts::Tone tone);

// A label holding `symbol` in `color` in a `size`-point square, `width` wide.
QLabel *makeSymbol(Symbol symbol, const QColor &color, int size, int width = 0);

} // namespace GuideStyle
