#pragma once

#include "BrindleUI/Theme/PanelTheme.h"

#include <QList>
#include <QScrollArea>

class QVBoxLayout;

// The scrolling part of a list section: as tall as its rows up to about `maximumListHeight`, then
// it scrolls under a fixed header. Keeps its content widget, so the scroll position survives a
// reload that replaces the rows.
class SectionScrollArea final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int maximumListHeight = 260;

    explicit SectionScrollArea(PanelTheme theme, QWidget *parent = nullptr);
    QWidget *content() const { return content_; }
    QVBoxLayout *rowsLayout() const { return rowsLayout_; }
    // A scroll area of the panel: no frame, no sideways scrolling, the panel's ground showing
    // through, and a slim bar in the panel's colours. Dresses the widget it holds, so set that first.
    static void dressForPanel(QScrollArea &area, const PanelTheme &theme);
    // Re-measures after the rows changed.
    void fitToContent();
    // The list's height for rows of these heights, measured as the rows are drawn (a font's line
    // height differs between desktops). Every row fits: their sum. Else the list ends in the middle
    // of the row the limit falls in, so the cut row plainly says there is more; the last row shows
    // whole when the limit falls in its lower half, rather than scrolling for a sliver.
    static int fittedHeight(const QList<int> &rowHeights, int limit);

private:
    QWidget *content_;
    QVBoxLayout *rowsLayout_;
};
