#pragma once

class QWidget;

// A rule editor as the settings window hosts it: the window embeds the editor's own page and
// tells it when that page comes and goes. The editor sizes its own content and keeps its view
// current by itself. The editor outlives the window's controller. Main thread.
class RuleEditorPage {
public:
    virtual ~RuleEditorPage() = default;

    // The editor's whole page, made on the first ask and the same widget afterwards. The window
    // takes it into its content area while the page is on show and hides it when it leaves.
    virtual QWidget *embeddedContentView() = 0;
    // Right after the page was placed: reload what is stored and bring the page up to date.
    virtual void pageShown() = 0;
    // The page is left or the window closes: recording stops, sheets and pop-ups close.
    virtual void pageLeft() = 0;
    // The window stopped being the active window.
    virtual void windowDeactivated() = 0;

protected:
    RuleEditorPage() = default;
    RuleEditorPage(const RuleEditorPage &) = default;
    RuleEditorPage &operator=(const RuleEditorPage &) = default;
};
