/*
 * Maps a status tone to its guide colour and builds fixed-size labels that show a coloured symbol
 * pixmap.
 */
#include "BrindleApp/Onboarding/GuideStyle.h"

#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"

#include <QLabel>

namespace GuideStyle {

QColor color(OnboardingTexts::Tone tone) {
    switch (tone) {
    case OnboardingTexts::Tone::quiet:
        return Theme::Guide::quiet();
    case OnboardingTexts::Tone::muted:
        return Theme::Guide::muted();
    case OnboardingTexts::Tone::amber:
        return Theme::Guide::amber();
    case OnboardingTexts::Tone::green:
        return Theme::Guide::green();
    }
    // Reached only by a value outside the four named tones; it falls back to quiet.
    return Theme::Guide::quiet();
}

QLabel *makeSymbol(Symbol symbol, const QColor &color, int size, int width) {
    auto *label = new QLabel;
    label->setPixmap(Symbols::pixmap(symbol, color, size));
    label->setAlignment(Qt::AlignCenter);
    // A width of zero or less gives a square, so size 15 with width 0 is 15 by 15.
    label->setFixedSize(width > 0 ? width : size, size);
    return label;
}

} // namespace GuideStyle
