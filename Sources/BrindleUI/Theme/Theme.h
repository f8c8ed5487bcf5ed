#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QString>

class QLabel;

// Brindle's colours and type in one place. The panels and the island follow the desktop's light or
// dark form (`PanelTheme`); the settings window with its rule editors, the first-run guide and the
// node-score window each keep one fixed look whatever the desktop's theme, given here. Sizes are in
// device-independent pixels.
namespace Theme {

// The interface font at `size`, pinned to Noto (with its CJK face for Chinese) so a picture is the
// same on every desktop. Noto Sans draws its digits at one width, so numbers that tick keep their
// place without a feature switch.
QFont font(qreal size, QFont::Weight weight = QFont::Normal);
// The desktop's own interface font at `size`, for the node-score window, which follows the desktop.
QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);
// The guide's greeting: a script face where one is installed, else an italic serif.
QFont scriptFont(qreal size);

// A label in the interface font at `size`, drawn in `color` whether or not it is enabled.
QLabel *makeLabel(const QString &text, qreal size, const QColor &color, QFont::Weight weight = QFont::Normal);
// The application's icon from the resources at twice `size` for sharp high-density screens; an
// empty pixmap when it cannot be read.
QPixmap applicationIcon(int size);

// The settings window and its rule editors: light.
namespace Settings {
QColor windowBackground();
QColor controlBackground();
QColor separator();
QColor label();
QColor secondaryLabel();
QColor accent();
QColor selection();
// The ring of the control that has the keyboard focus.
QColor focusRing();
// What tells of something that will not work as it stands.
QColor warning();
// Every standard control of the window in those colours.
QPalette palette();
} // namespace Settings

// The first-run guide: dark blue.
namespace Guide {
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
// The ring of the control that has the keyboard focus.
QColor focusRing();
} // namespace Guide

// The node-score window: dark grey.
namespace NodeScore {
QColor background();
QColor foreground();
// The foreground at the secondary emphasis.
QColor secondary();
QColor divider();
QColor blue();
QColor orange();
QColor green();
// Blue at 23 %: the shown run's history row and ranking row.
QColor highlight();
// Every standard control of the window drawn dark.
QPalette palette();
} // namespace NodeScore

} // namespace Theme
