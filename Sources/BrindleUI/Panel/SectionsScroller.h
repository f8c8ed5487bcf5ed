#pragma once

#include "BrindleUI/Theme/PanelTheme.h"

#include <QScrollArea>

// Holds the panel's sections between the quota and the toolbar. It asks for the sections' whole
// height, so a panel with room shows them as they are; given less (a small screen, much to show),
// it is what gives way, and the sections scroll inside it while the quota and the toolbar stay.
class SectionsScroller final : public QScrollArea {
    Q_OBJECT
public:
    // Takes `sections` over.
    SectionsScroller(QWidget *sections, PanelTheme theme, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int sectionsHeight(int width) const;
    // The sections as wide as the viewport and their whole height.
    void fitSections();
    // Lays the bar over the sections' right padding while it shows, as an overlay scroller does:
    // reserving room for it would narrow every row and header laid out for the panel's width.
    void overlayBar();
};
