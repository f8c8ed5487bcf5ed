#pragma once

#include <QRect>
#include <QRectF>
#include <optional>

// The island window's sizes on a screen. No screen here reports a notch or a top inset, so the
// callers pass none and the island takes the plain-screen figures; the rules stay whole so that
// a screen which does report them is placed the same way.
struct IslandGeometry {
    // Extra window height below the neck: room for the tallest open card, so that the window keeps
    // one frame for both states.
    static constexpr double bodyRoom = 302;
    static constexpr double maximumPanelWidth = 600;

    double neckHeight = 28;
    double cutoutWidth = 120;
    double neckWidth = 240;
    double panelWidth = 600;

    // `topInset`: the screen's top safe area; `cutoutLeftEnd` / `cutoutRightStart`: where the areas
    // left and right of a notch end and start, when the screen reports both.
    static IslandGeometry forScreen(double screenWidth, double topInset = 0,
                                    std::optional<double> cutoutLeftEnd = std::nullopt,
                                    std::optional<double> cutoutRightStart = std::nullopt);

    // The window hangs from the screen's top edge, centred.
    QRect windowFrame(const QRect &screen) const;
    // The open island's height for a task list of `rows` rows and a quota column `quotaHeight` tall.
    double openHeight(qsizetype rows, double quotaHeight) const;
};
