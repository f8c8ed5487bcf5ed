#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// The mark of the control that takes the keys: a ring a user can see at a glance, where the
// standard style would only shade a button's outline by a few grey levels or draw nothing at all.
// Main thread.
namespace FocusRing {

// How thick the ring is drawn.
inline constexpr qreal width = 2;

// Draws the ring just inside `box`, with corners of `radius`: a painted control draws its own
// this way, inside its own box, so the controls around it keep their places.
void paint(QPainter &painter, const QRectF &box, const QColor &color, qreal radius);

// From now on, whichever standard push button, pop-up button, check box, radio button or
// read-only text area of `window`, or of a dialog it owns, has the keyboard focus is ringed in
// `color`: just outside its own box, and a text area, which fills its place, on its own edge. Controls that paint
// themselves draw their ring with `paint`.
void follow(QWidget &window, const QColor &color);

} // namespace FocusRing
