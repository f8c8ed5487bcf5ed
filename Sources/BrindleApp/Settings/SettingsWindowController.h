#pragma once

#include "BrindleApp/Settings/RuleEditorPage.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Settings/SettingsActions.h"
#include "BrindleCore/Settings/SettingsPage.h"
#include "BrindleCore/Settings/SettingsPageLayout.h"
#include "BrindleCore/Settings/SettingsState.h"
#include "BrindleCore/Text/AppText.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class AppWindow;

// The scroll-reversal tool as its settings page sees it.
struct ScrollReversalTool {
    std::function<bool()> isEnabled; // the stored switch
    std::function<bool()> isTrusted; // the rights the tool needs are there
    std::function<bool()> isRunning;
    std::function<void()> startIfPermitted;
    // Tells the user how to grant the missing rights.
    std::function<void()> requestTrust;
};

// The settings window: a sidebar of eight pages and the chosen page. It keeps no setting of its
// own: the settings pages are drawn from the state the application's provider gives, every change
// leaves through the application's actions, and a page is rebuilt only when what it shows has
// changed. The window is built on first use and kept; closing it only hides it. Main thread.
class SettingsWindowController final : public QObject {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 880;
    static constexpr int minimumHeight = 620;
    static constexpr int sidebarWidth = 190;

    // `defaults` must outlive the controller. `onScrollReversalEnabledChanged` runs when the
    // user flips the scroll-reversal switch. The two rule editors, when given, are the gesture
    // and key-mapping pages and must outlive the controller; without one its page stays empty.
    SettingsWindowController(SettingsStore &defaults, AppText text, ScrollReversalTool scrollReversal,
                             std::function<void(bool)> onScrollReversalEnabledChanged,
                             RuleEditorPage *mouseGestureEditor = nullptr, RuleEditorPage *keyMappingEditor = nullptr,
                             QObject *parent = nullptr);
    ~SettingsWindowController() override;

    // Replaces the default provider and the actions that do nothing; the next refresh rebuilds.
    void configureSettings(std::function<SettingsState()> stateProvider, SettingsActions actions);
    // Opens the stored page without storing it again.
    void show();
    // 0 scroll reversal, 1 key mapping, 2 gestures, any other the general page; stored.
    void show(int pageIndex);
    void show(SettingsPage page);
    // Rebuilds the page on show when what it shows has changed.
    void refreshActivePage();
    void toggleSidebar();

    // Whether the window is on screen; builds it (hidden) on first ask.
    bool isVisible();
    // The same without building it.
    bool isShown() const;
    AppWindow *window();

    std::optional<SettingsPage> activePage() const { return activePage_; }
    QWidget *activeContentView() const { return activeContentView_; }
    std::optional<SettingsState> renderedState() const { return renderedState_; }
    std::optional<int> sidebarSelection() const { return sidebarPageID_; }
    bool isSidebarVisible() const { return sidebarVisible_; }
    QCheckBox *scrollReversalEnabledButton() const { return scrollReversalEnabledButton_; }

Q_SIGNALS:
    // The window came to the front or was closed.
    void visibilityChanged(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ScrollRuntimeState {
        bool enabled = false;
        bool trusted = false;
        bool running = false;
        bool operator==(const ScrollRuntimeState &) const = default;
    };

    void makePanel();
    QWidget *makeSidebar();
    void select(SettingsPage page, bool persistSelection);
    void bringToFront();
    void deactivateActivePage();
    void windowClosed();
    QWidget *makeSettingsPage(SettingsPage page);
    QWidget *makeScrollReversalContentView();
    QWidget *makeEditorPlaceholder();
    // The editor whose page `page` is; none for other pages or an editor not given.
    RuleEditorPage *editor(SettingsPage page) const;
    void replaceScrollPage();
    // Puts `page` into the scroll view in place of the one shown; the old one goes once its
    // control has finished the event that caused the rebuild.
    void replaceDocument(QWidget *page);
    ScrollRuntimeState currentScrollState() const;

    // After each change: the stored state is checked and the page drawn again.
    void changeMade();
    void changeSwitch(int tag, bool on);
    void changeSegment(int tag, int index);
    void changeIslandDisplay(QComboBox *picker, int index);
    void pressButton(SettingsButton button);
    void toggleScrollReversal(bool on);
    void checkScrollPermission();

    SettingsStore &defaults_;
    AppText text_;
    ScrollReversalTool scrollReversal_;
    std::function<void(bool)> onScrollReversalEnabledChanged_;
    RuleEditorPage *mouseGestureEditor_ = nullptr;
    RuleEditorPage *keyMappingEditor_ = nullptr;
    std::function<SettingsState()> stateProvider_;
    SettingsActions actions_;
    std::optional<SettingsState> renderedState_;
    std::optional<ScrollRuntimeState> renderedScrollState_;

    AppWindow *panel_ = nullptr;
    QWidget *sidebar_ = nullptr;
    QWidget *sidebarDivider_ = nullptr;
    QListWidget *pageList_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QPushButton *revealSidebarButton_ = nullptr;
    QWidget *contentContainer_ = nullptr;
    QCheckBox *scrollReversalEnabledButton_ = nullptr;
    std::optional<SettingsPage> activePage_;
    QPointer<QWidget> activeContentView_;
    QPointer<QScrollArea> activeScrollView_;
    std::optional<int> sidebarPageID_;
    bool sidebarVisible_ = true;
    bool markingSelection_ = false; // the list is being set to the page, not clicked
};
