#pragma once

#include <QColor>

// The look the panels and the island share: the panel's colours in its light and dark forms and the
// few metrics more than one view uses (their fonts are `Theme::font`). Sizes are in
// device-independent pixels.
struct PanelTheme {
    bool dark = true;

    // The panel's width; it grows and shrinks in height with its content.
    static constexpr int panelWidth = 320;
    static constexpr int toolbarHeight = 50;
    static constexpr int iconButtonSize = 24;
    // The sections' common header row.
    static constexpr int sectionHeaderSpacing = 7;
    static constexpr int sectionHorizontalPadding = 16;

    // The dark form when the application palette's window colour is dark.
    static PanelTheme fromApplicationPalette();

    QColor background() const;
    QColor primaryText() const;
    QColor secondaryText() const;
    QColor tertiaryText() const;
    QColor separator() const; // the system separator colour; tracks and badges take a share of it
    QColor divider() const;
    QColor accent() const;
    QColor orange() const;
    static QColor claudeBar() { return QColor::fromRgbF(0.85f, 0.49f, 0.36f); }
    // The help bubble.
    QColor helpBackground() const;
    QColor helpText() const;

    bool operator==(const PanelTheme &) const = default;
};
