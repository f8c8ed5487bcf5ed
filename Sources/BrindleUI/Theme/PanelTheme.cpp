/*
 * Gives each panel colour its two fixed values, one for the dark form and one for the light,
 * picked by the `dark` flag on every call; `fromApplicationPalette` is the one place that flag is
 * derived.
 */
#include "BrindleUI/Theme/PanelTheme.h"

#include <QGuiApplication>
#include <QPalette>

PanelTheme PanelTheme::fromApplicationPalette() {
    return PanelTheme{QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5};
}

QColor PanelTheme::background() const { return dark ? QColor(38, 40, 45) : QColor(242, 242, 244); }

QColor PanelTheme::primaryText() const { return dark ? QColor(255, 255, 255, 230) : QColor(0, 0, 0, 217); }

QColor PanelTheme::secondaryText() const { return dark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128); }

QColor PanelTheme::tertiaryText() const { return dark ? QColor(255, 255, 255, 97) : QColor(0, 0, 0, 97); }

QColor PanelTheme::separator() const { return dark ? QColor(255, 255, 255, 153) : QColor(0, 0, 0, 128); }

QColor PanelTheme::divider() const { return dark ? QColor(255, 255, 255, 28) : QColor(0, 0, 0, 26); }

QColor PanelTheme::accent() const { return dark ? QColor(10, 132, 255) : QColor(0, 122, 255); }

QColor PanelTheme::orange() const { return dark ? QColor(255, 159, 10) : QColor(255, 149, 0); }

QColor PanelTheme::helpBackground() const { return dark ? QColor(52, 54, 58, 245) : QColor(250, 250, 250, 245); }

QColor PanelTheme::helpText() const { return dark ? QColor(255, 255, 255, 230) : QColor(0, 0, 0, 217); }
