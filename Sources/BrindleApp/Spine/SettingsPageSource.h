#pragma once

#include "BrindleCore/Settings/SettingsPage.h"

#include <QMargins>
#include <QString>

class QWidget;

// A page of the settings window, offered by the feature that owns what it shows. The window lists
// the pages it is given under their titles and sections, places a page's view in its content area
// while the page is on show, and tells the page when it comes, goes and when the window loses
// focus; it knows nothing of the rows. The source owns its view and outlives the window's use of
// it. Main thread.
class SettingsPageSource {
public:
    virtual ~SettingsPageSource() = default;

    virtual SettingsPage settingsPage() const = 0;
    virtual QString pageTitle() const { return SettingsPages::title(settingsPage()); }
    // The sidebar row's symbol.
    virtual Symbol pageSymbol() const { return SettingsPages::symbol(settingsPage()); }
    // The sidebar section the page is listed under; empty for a row that stands alone.
    virtual QString pageSection() const { return SettingsPages::section(settingsPage()); }
    // The space the window leaves around the view.
    virtual QMargins pageMargins() const { return {}; }

    // The page's whole view, made on the first ask and the same widget afterwards. The window
    // takes it into its content area while the page is on show and hides it when it leaves.
    virtual QWidget *pageContent() = 0;
    // Right after the view was placed: it shows what is stored now.
    virtual void pageShown() {}
    // The page is left or the window closes: recording stops, sheets and pop-ups close.
    virtual void pageLeft() {}
    // The window stopped being the active window.
    virtual void windowDeactivated() {}

protected:
    SettingsPageSource() = default;
    SettingsPageSource(const SettingsPageSource &) = default;
    SettingsPageSource &operator=(const SettingsPageSource &) = default;
};
