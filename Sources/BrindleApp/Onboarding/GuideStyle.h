#pragma once

#include "BrindleCore/Onboarding/OnboardingTexts.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QLabel;

// The first-run guide's own dark look: its colours, fonts and line symbols. It does not follow
// the desktop's theme.
namespace GuideStyle {

QColor windowBackground();
QColor background();
QColor card();
QColor border();
QColor text();
QColor muted();
QColor quiet();
QColor green();
QColor amber();
// The small buttons' fill when not pressed.
QColor smallButtonFill();
// The practice scroll areas' fill.
QColor scrollAreaFill();
QColor switchTint();

// A status's colour.
QColor color(OnboardingTexts::Tone tone);

// The interface font at `size` points-as-pixels.
QFont font(qreal size, QFont::Weight weight = QFont::Normal);
// The welcome page's greeting: a script face where one is installed, else an italic serif.
QFont greetingFont(qreal size);

QLabel *makeLabel(const QString &text, qreal size, const QColor &color, QFont::Weight weight = QFont::Normal);

// The symbol `name` drawn in `color` in a `size`-point square; an empty pixmap for a name not
// drawn here.
QPixmap symbol(const QString &name, const QColor &color, int size);
// A label holding that symbol, `width` wide.
QLabel *makeSymbol(const QString &name, const QColor &color, int size, int width = 0);

} // namespace GuideStyle
