#pragma once

#include "BrindleApp/Spine/SettingsPageSource.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Settings/SettingsPage.h"
#include "BrindleCore/Text/AppText.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class AppWindow;

// The settings window: a sidebar listing the pages it was given, in their order, and the chosen
// page. It keeps no setting of its own but the page last chosen, and knows nothing of a page's
// rows: each page is its feature's, and keeps itself current. The window is built on first use
// and kept; closing it only hides it. Main thread.
class SettingsWindowController final : public QObject {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 880;
    static constexpr int minimumHeight = 620;
    static constexpr int sidebarWidth = 190;

    // `defaults` and every page must outlive the window's use of them; a page id given twice is
    // listed once, the first.
    SettingsWindowController(SettingsStore &defaults, AppText text, QList<SettingsPageSource *> pages,
                             QObject *parent = nullptr);
    ~SettingsWindowController() override;

    // Opens the stored page without storing it again; a stored page not given opens the first.
    void show();
    void show(SettingsPage page);
    void toggleSidebar();

    // Whether the window is on screen; builds it (hidden) on first ask.
    bool isVisible();
    // The same without building it.
    bool isShown() const;
    AppWindow *window();

    std::optional<SettingsPage> activePage() const { return activePage_; }
    QWidget *activeContentView() const { return activeContentView_; }
    std::optional<int> sidebarSelection() const { return sidebarPageID_; }
    bool isSidebarVisible() const { return sidebarVisible_; }

Q_SIGNALS:
    // The window came to the front or was closed.
    void visibilityChanged(bool visible);
    // The sidebar's quit button.
    void quitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makePanel();
    QWidget *makeSidebar();
    void select(SettingsPage page, bool persistSelection);
    void bringToFront();
    void deactivateActivePage();
    void windowClosed();
    // The source of `page`; none for a page not given.
    SettingsPageSource *source(SettingsPage page) const;

    SettingsStore &defaults_;
    std::unique_ptr<Setting<SettingsPage>> selectedPage_;
    AppText text_;
    QList<SettingsPageSource *> pages_;

    AppWindow *panel_ = nullptr;
    QWidget *sidebar_ = nullptr;
    QWidget *sidebarDivider_ = nullptr;
    QListWidget *pageList_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QPushButton *revealSidebarButton_ = nullptr;
    QWidget *contentContainer_ = nullptr;
    std::optional<SettingsPage> activePage_;
    QPointer<QWidget> activeContentView_;
    std::optional<int> sidebarPageID_;
    bool sidebarVisible_ = true;
    bool markingSelection_ = false; // the list is being set to the page, not clicked
};
