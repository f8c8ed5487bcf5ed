#pragma once

#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Display/PanelDisplayMode.h"

// What the shell (the status item, its menu and the launch) offers the features that change how
// the application shows itself. Main thread only.
class AppShell {
public:
    virtual ~AppShell() = default;

    virtual const AppText &text() const = 0;
    // The menu-bar or island mode, stored; `reveal` opens the chosen surface at once.
    virtual void setPanelDisplayMode(PanelDisplayMode mode, bool reveal) = 0;
    // The tray picture and tip follow a changed preference.
    virtual void updateStatusPresentation() = 0;
    // The menu, the drop-down panel and the island get out of the way of a window opening.
    virtual void closeTransientSurfaces() = 0;
    // Ends the application through its one shut-down.
    virtual void quit() = 0;
};
