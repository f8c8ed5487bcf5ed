#pragma once

#include "BrindleCore/Settings/IslandDisplayOption.h"
#include "BrindleCore/Text/Symbol.h"

#include <QList>
#include <QStringList>

#include <QString>
#include <functional>
#include <optional>

class QVBoxLayout;
class QWidget;
class QComboBox;
class QPushButton;
class SegmentedControl;
class ToggleSwitch;

// The pieces every settings page is made of: a column of groups, a group a small heading over a
// rounded card, a card rows split by thin lines, a row a symbol, a title, a detail line and one
// control on the right.
namespace SettingsPageWidgets {

// The page view with its column; the column is the page's layout.
QWidget *makePage();
QVBoxLayout *column(QWidget *page);
QWidget *addGroupHeading(QVBoxLayout *column, const QString &heading);
// A card holding `rows`, a thin line between each two.
QWidget *makeCard(const QList<QWidget *> &rows);
// A row; `control` may be none (an empty place).
QWidget *makeRow(const QString &title, const QString &detail, Symbol symbol, QWidget *control);
void setRowDetail(QWidget *row, const QString &detail);
// Shows or hides a row of a card, with the line that parts it from its neighbours.
void showRow(QWidget *row, bool shown);
QWidget *makeActionButton(const QString &title);
// The same, named `objectName` for tests and the accessibility tree.
QPushButton *makeButton(const QString &objectName, const QString &title);
// A row's on/off switch, read aloud as `accessibleName`.
ToggleSwitch *makeSwitch(const QString &objectName, const QString &accessibleName, bool on);
// A row's segmented control; `selected` is limited to the segments.
SegmentedControl *makeSegments(const QString &objectName, const QStringList &labels, int selected);

// The island's screen picker: one item per option, the automatic one holding an empty text, an
// unavailable screen disabled; the chosen screen selected, else the first item.
QComboBox *makeDisplayPicker(const QList<IslandDisplayOption> &options, const std::optional<QString> &chosen);
// Puts `options` into a picker so made, in place of what it offered.
void fillDisplayPicker(QComboBox &picker, const QList<IslandDisplayOption> &options,
                       const std::optional<QString> &chosen);
// Selects the chosen screen's item among those the picker offers, else the first.
void showChosenDisplay(QComboBox &picker, const std::optional<QString> &chosen);
// What choosing the picker's item means: none for nothing to do (no such item, a disabled one,
// or one holding no text); an empty text is the automatic choice.
std::optional<std::optional<QString>> displayChoice(const QComboBox &picker, int index);

} // namespace SettingsPageWidgets
