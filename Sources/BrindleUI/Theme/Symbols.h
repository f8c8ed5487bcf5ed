#pragma once

#include <QColor>
#include <QIcon>
#include <QPen>
#include <QPixmap>
#include <QRectF>
#include <QStringView>
#include <optional>

class QPainter;

// Every symbol Brindle draws, painted rather than taken from an icon theme (an offscreen session
// has none, and a desktop's theme would not match the panels). Each is drawn in one colour.
enum class Symbol {
    // The panel's toolbar and quota rows.
    gear,
    briefcase,
    moonZzz,
    sunFill,
    warningFill,
    network,
    displayWithMoon,
    infoCircle,
    // The lists of the panel and the island.
    checkmark,
    playFill,
    stopFill,
    listBullet,
    trash,
    checkmarkCircle,
    xmarkCircle,
    minusCircle,
    questionmark,
    questionmarkCircle,
    terminalFill,
    chevronRight,
    chevronDown,
    eraser,
    ticket,
    arrowClockwise,
    arrowUpRight,
    radiowaves,
    calendar,
    moon,
    // The settings window, the first-run guide and the rule editors: line drawings on an
    // 18-unit grid with a 1.5-unit line. They stay last: `pixmap` tells them from the filled
    // symbols above by their place.
    sidebarLeft,
    display,
    arrowClockwiseLine,
    calendarLine,
    bell,
    chartPie,
    computerMouse,
    keyboard,
    handDraw,
    paintbrush,
    personCropCircle,
    circleLeftHalfFilled,
    arrowLeftArrowRight,
    handRaised,
    handRaisedFill,
    checkmarkShield,
    lockShield,
    power,
    chevronLeft,
    clock,
    checkmarkCircleFill,
    plus,
    minus,
    windowOnRectangle,
    viewfinder,
    recordCircle,
    rectangleThreeGroup,
};

namespace Symbols {
// The line every drawn symbol uses: round ends and joins.
QPen roundPen(const QColor &color, qreal width);
// `size` is the symbol's nominal point size; it is drawn centred in `box`.
void draw(QPainter &painter, Symbol symbol, QRectF box, qreal size, const QColor &color);
// The symbol alone on a transparent `size`-point square at twice the density, for icons and
// labels. Filled symbols take 85 % of the square, so that they weigh what the line drawings
// beside them weigh.
QPixmap pixmap(Symbol symbol, const QColor &color, int size);
// The symbol the settings pages, the guide's texts and the action picker name ("gearshape",
// "hand.draw"...); nothing for a name not drawn.
std::optional<Symbol> named(QStringView name);
// The symbol as a button's icon at `size` points, as `pixmap` draws it; a disabled button shows it
// faded, as it shows its title.
QIcon icon(Symbol symbol, const QColor &color, int size);
// `pixmap` of the symbol `name` names; a null pixmap for a name not drawn.
QPixmap pixmap(QStringView name, const QColor &color, int size);
// A small indeterminate progress indicator, its spokes turned by `phase` (0...11).
void drawSpinner(QPainter &painter, QRectF box, const QColor &color, int phase);
} // namespace Symbols
