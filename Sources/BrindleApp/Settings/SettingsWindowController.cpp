/*
 * Owns the settings window: a sidebar listing the page sources under section headings, a 1-pixel
 * divider, and a right pane with a title and a container holding the selected source's view. The
 * sources arrive at construction, with duplicates dropped, and are sorted by raw page value. The
 * window is built only on the first `window` call. `select` swaps views, marks the sidebar row,
 * stores the choice and calls `pageLeft` or `pageShown`. An event filter turns closing into
 * `pageLeft` plus `visibilityChanged(false)`. The sources own their views, so the views are
 * unparented before the window is deleted.
 */
#include "BrindleApp/Settings/SettingsWindowController.h"

#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/AppWindow.h"
#include "BrindleUI/Views/FocusRing.h"
#include "BrindleUI/Views/Help/ButtonHelp.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The page's row in the sidebar is found by this; section headings carry none.
constexpr int pageRole = Qt::UserRole;
// A view placed by the window, taken back by its page when the window goes.
constexpr const char *pageViewProperty = "settingsPageView";

} // namespace

SettingsWindowController::SettingsWindowController(SettingsStore &defaults, AppText text,
                                                   QList<SettingsPageSource *> pages, QObject *parent)
    : QObject(parent), defaults_(defaults), selectedPage_(SettingsPages::selectedPageSetting(defaults)), text_(text) {
    // Null sources are dropped, and a later source for a page already listed is ignored, so the
    // first one given wins.
    for (SettingsPageSource *page : pages)
        if (page && !source(page->settingsPage())) pages_ << page;
    // This order sets the sidebar's order. A section gets one heading only if its pages are next
    // to each other here, because headings are added wherever the section changes.
    std::stable_sort(pages_.begin(), pages_.end(), [](const SettingsPageSource *a, const SettingsPageSource *b) {
        return SettingsPages::rawValue(a->settingsPage()) < SettingsPages::rawValue(b->settingsPage());
    });
    // Starts at the stored page; `select` also checks for a missing current item, so the first
    // selection still marks its row.
    sidebarPageID_ = SettingsPages::rawValue(selectedPage_->value());
}

SettingsWindowController::~SettingsWindowController() {
    if (panel_) {
        panel_->removeEventFilter(this);
        // The pages' views belong to their sources.
        const QList<QWidget *> kept = contentContainer_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // Only views tagged by `select` are released; the window's own widgets die with it.
        for (QWidget *view : kept) {
            if (!view->property(pageViewProperty).toBool()) continue;
            view->hide();
            // Unparented so `delete panel_` cannot destroy a view its source still holds.
            view->setParent(nullptr);
        }
        delete panel_;
    }
}

// Built on first use; every method that touches the widgets goes through here first.
AppWindow *SettingsWindowController::window() {
    if (!panel_) makePanel();
    return panel_;
}

// Unlike `isShown`, this builds the window if none exists yet.
bool SettingsWindowController::isVisible() { return window()->isVisible(); }

bool SettingsWindowController::isShown() const { return panel_ && panel_->isVisible(); }

// Opening.

void SettingsWindowController::show() {
    window();
    const SettingsPage stored = selectedPage_->value();
    // The stored page is used only if some source offers it, otherwise the first listed page.
    // Neither case stores anything, so a stored page no source offers is kept for later. With no
    // pages, nothing is selected.
    if (source(stored))
        select(stored, false);
    else if (!pages_.isEmpty())
        select(pages_.first()->settingsPage(), false);
    bringToFront();
}

void SettingsWindowController::show(SettingsPage page) {
    window();
    // An unknown page is ignored, but the window still comes to the front on whatever it showed.
    if (source(page)) select(page, true);
    bringToFront();
}

void SettingsWindowController::bringToFront() {
    // Shown before focus is set: `isVisible` on the list is false while the window is hidden.
    panel_->show();
    // The keys start on the page list, the first Tab stop; the sidebar's buttons come last.
    if (!panel_->focusWidget() && pageList_->isVisible()) pageList_->setFocus(Qt::ActiveWindowFocusReason);
    panel_->raise();
    panel_->activateWindow();
    // Emitted on every opening, even when the window was already showing.
    Q_EMIT visibilityChanged(true);
}

// The window.

void SettingsWindowController::makePanel() {
    // Has no parent; the destructor deletes it.
    panel_ = new AppWindow;
    panel_->setObjectName(QStringLiteral("settingsWindow"));
    // Titled, closable and resizable; neither minimisable nor zoomable.
    panel_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                           Qt::CustomizeWindowHint);
    panel_->setWindowTitle(SettingsTexts::windowTitle());
    panel_->setPalette(Theme::Settings::palette());
    panel_->setAutoFillBackground(true);
    panel_->setMinimumSize(minimumWidth, minimumHeight);
    // The window opens at its minimum size.
    panel_->resize(minimumWidth, minimumHeight);
    // Watches for the window's close and deactivation events; see `eventFilter`.
    panel_->installEventFilter(this);
    // The standard controls, the rule editors' sheets and the alerts over the window show where the
    // keys go as plainly as the switches and segments, which ring themselves.
    FocusRing::follow(*panel_, Theme::Settings::focusRing());

    auto *content = new QHBoxLayout(panel_);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    sidebar_ = makeSidebar();
    content->addWidget(sidebar_);

    sidebarDivider_ = new QWidget;
    sidebarDivider_->setObjectName(QStringLiteral("sidebarDivider"));
    sidebarDivider_->setFixedWidth(1);
    sidebarDivider_->setAutoFillBackground(true);
    QPalette dividerPalette;
    dividerPalette.setColor(QPalette::Window, Theme::Settings::separator());
    sidebarDivider_->setPalette(dividerPalette);
    content->addWidget(sidebarDivider_);

    auto *rightPane = new QWidget;
    rightPane->setObjectName(QStringLiteral("rightPane"));
    auto *right = new QVBoxLayout(rightPane);
    // The top margin of 26 puts the title row below the window's top edge, and 24 separates it
    // from the page.
    right->setContentsMargins(0, 26, 0, 0);
    right->setSpacing(24);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(28, 0, 28, 0);
    titleRow->setSpacing(12);
    auto *reveal = new HelpButton;
    reveal->setObjectName(QStringLiteral("revealSidebarButton"));
    reveal->setFlat(true);
    reveal->setFixedSize(22, 22);
    reveal->setIcon(QIcon(Symbols::pixmap(Symbol::sidebarLeft, Theme::Settings::secondaryLabel(), 18)));
    reveal->setToolTip(SettingsTexts::showSidebar());
    reveal->setAccessibleName(SettingsTexts::showSidebar());
    // Hidden while the sidebar shows; `toggleSidebar` keeps this button and the sidebar in
    // opposite states.
    reveal->hide();
    connect(reveal, &QPushButton::clicked, this, &SettingsWindowController::toggleSidebar);
    revealSidebarButton_ = reveal;
    // Empty until `select` sets the page's title.
    titleLabel_ = Theme::makeLabel(QString(), 22, Theme::Settings::label(), QFont::Bold);
    titleLabel_->setObjectName(QStringLiteral("settingsTitle"));
    titleRow->addWidget(reveal, 0, Qt::AlignVCenter);
    titleRow->addWidget(titleLabel_, 1);
    right->addLayout(titleRow);
    contentContainer_ = new QWidget;
    contentContainer_->setObjectName(QStringLiteral("contentContainer"));
    // These zero margins are replaced by each page's own margins in `select`.
    auto *container = new QVBoxLayout(contentContainer_);
    container->setContentsMargins(0, 0, 0, 0);
    right->addWidget(contentContainer_, 1);
    content->addWidget(rightPane, 1);

    // Tab goes from the page list to the page's controls, and only after them to the sidebar's
    // buttons: one Space too many on the way in must not quit the application.
    panel_->setLastTabStops({sidebar_->findChild<QPushButton *>(QStringLiteral("quitButton")),
                             sidebar_->findChild<QPushButton *>(QStringLiteral("hideSidebarButton"))});

    // Centred once, at creation, on the primary screen's available area; with no primary screen
    // the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = panel_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        panel_->move(frame.topLeft());
    }
}

QWidget *SettingsWindowController::makeSidebar() {
    auto *sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(sidebarWidth);
    auto *column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 16, 16);
    header->setSpacing(9);
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setFixedSize(32, 32);
    QPixmap image = Theme::applicationIcon(32);
    // A ratio of 2 draws the pixmap at half its pixel size within the 32×32 label.
    image.setDevicePixelRatio(2);
    icon->setPixmap(image);
    header->addWidget(icon);
    header->addWidget(Theme::makeLabel(SettingsTexts::appName(), 16, Theme::Settings::label(), QFont::DemiBold));
    header->addStretch(1);
    header->addSpacing(8);
    auto *hide = new HelpButton;
    hide->setObjectName(QStringLiteral("hideSidebarButton"));
    hide->setFlat(true);
    hide->setFixedSize(22, 22);
    hide->setIcon(QIcon(Symbols::pixmap(Symbol::sidebarLeft, Theme::Settings::secondaryLabel(), 18)));
    hide->setToolTip(SettingsTexts::hideSidebar());
    hide->setAccessibleName(SettingsTexts::hideSidebar());
    connect(hide, &QPushButton::clicked, this, &SettingsWindowController::toggleSidebar);
    header->addWidget(hide);
    column->addLayout(header);

    pageList_ = new QListWidget;
    pageList_->setObjectName(QStringLiteral("settingsPageList"));
    pageList_->setAccessibleName(SettingsTexts::pageList());
    pageList_->setFrameShape(QFrame::NoFrame);
    pageList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageList_->setIconSize(QSize(16, 16));
    pageList_->setFont(Theme::font(13));
    // `%1` is the label colour for items both plain and selected, `%2` the selection fill, `%3`
    // the focus ring's colour.
    pageList_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; border: none; outline: 0; }"
                       "QListWidget::item { padding: 5px 8px; margin: 0px 10px; border-radius: 6px; color: %1; }"
                       "QListWidget::item:selected { background: %2; color: %1; }"
                       // The page row the arrows move, while the list has the keys.
                       "QListWidget::item:focus { border: 2px solid %3; }")
            .arg(Theme::Settings::label().name(), Theme::Settings::selection().name(),
                 Theme::Settings::focusRing().name()));
    QString section;
    for (const SettingsPageSource *page : std::as_const(pages_)) {
        // A heading row goes in whenever the section differs from the previous page's section.
        if (page->pageSection() != section) {
            section = page->pageSection();
            auto *heading = new QListWidgetItem(section, pageList_);
            // With no flags a heading cannot be selected or focused, and it carries no `pageRole`
            // data.
            heading->setFlags(Qt::NoItemFlags);
            heading->setFont(Theme::font(11, QFont::DemiBold));
            heading->setForeground(Theme::Settings::secondaryLabel());
            heading->setSizeHint(QSize(0, 30));
            heading->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
        }
        auto *row = new QListWidgetItem(QIcon(Symbols::pixmap(page->pageSymbol(), Theme::Settings::accent(), 16)),
                                        page->pageTitle(), pageList_);
        // `select` finds this row by this value, and the list's handler turns it back into a page.
        row->setData(pageRole, SettingsPages::rawValue(page->settingsPage()));
        row->setSizeHint(QSize(0, 30));
    }
    connect(pageList_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // Set while `select` moves the current row itself; without this guard, that move would
        // call `select` again and store the page.
        if (markingSelection_ || !item) return;
        // A heading carries no page and is ignored.
        bool isPage = false;
        // A heading has no data, so `toInt` reports failure and the row is skipped.
        const int raw = item->data(pageRole).toInt(&isPage);
        if (!isPage) return;
        // A click in the list stores the chosen page.
        if (const std::optional<SettingsPage> page = SettingsPages::fromRawValue(raw)) select(*page, true);
    });
    column->addWidget(pageList_, 1);

    auto *quit = new QPushButton(QIcon(Symbols::pixmap(Symbol::power, Theme::Settings::secondaryLabel(), 14)),
                                 SettingsTexts::quit());
    quit->setObjectName(QStringLiteral("quitButton"));
    quit->setFlat(true);
    quit->setFont(Theme::font(11));
    QPalette quitPalette = Theme::Settings::palette();
    quitPalette.setColor(QPalette::ButtonText, Theme::Settings::secondaryLabel());
    quit->setPalette(quitPalette);
    quit->setCursor(Qt::PointingHandCursor);
    connect(quit, &QPushButton::clicked, this, &SettingsWindowController::quitRequested);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(14, 0, 0, 18);
    footer->addWidget(quit);
    footer->addStretch(1);
    column->addLayout(footer);
    return sidebar;
}

bool SettingsWindowController::eventFilter(QObject *watched, QEvent *event) {
    // Handled before passing the event on, and the base filter lets the close go through.
    if (watched == panel_ && event->type() == QEvent::Close) windowClosed();
    if (watched == panel_ && event->type() == QEvent::WindowDeactivate) {
        // Every source is told, not only the page on show.
        for (SettingsPageSource *page : std::as_const(pages_))
            page->windowDeactivated();
    }
    return QObject::eventFilter(watched, event);
}

void SettingsWindowController::windowClosed() {
    // This clears `activePage_`, so the next opening re-places the view and calls `pageShown`
    // again, even for the same page.
    deactivateActivePage();
    Q_EMIT visibilityChanged(false);
}

void SettingsWindowController::toggleSidebar() {
    // Makes sure the sidebar and buttons exist before they are toggled.
    window();
    sidebarVisible_ = !sidebarVisible_;
    sidebar_->setVisible(sidebarVisible_);
    sidebarDivider_->setVisible(sidebarVisible_);
    revealSidebarButton_->setVisible(!sidebarVisible_);
    // Layouts are activated now so the geometry is settled before focus moves.
    panel_->layout()->activate();
    titleLabel_->parentWidget()->layout()->activate();
    // Focus goes to whichever control stays visible, so it is never left on a hidden widget.
    if (sidebarVisible_)
        pageList_->setFocus(Qt::OtherFocusReason);
    else
        revealSidebarButton_->setFocus(Qt::OtherFocusReason);
}

// Pages.

void SettingsWindowController::select(SettingsPage page, bool persistSelection) {
    SettingsPageSource *const shown = source(page);
    // A page no source offers changes nothing, not even the stored choice.
    if (!shown) return;
    // Remembered for the next opening, not a setting: a file that refuses it is no news to the user.
    if (persistSelection) selectedPage_->keep(page);
    titleLabel_->setText(shown->pageTitle());
    panel_->setWindowTitle(SettingsTexts::windowTitle(page));
    const int raw = SettingsPages::rawValue(page);
    // The row is re-marked only when the page changed or the list lost its current item.
    if (sidebarPageID_ != raw || pageList_->currentItem() == nullptr) {
        sidebarPageID_ = raw;
        markingSelection_ = true;
        for (int row = 0; row < pageList_->count(); ++row) {
            QListWidgetItem *item = pageList_->item(row);
            // The loop does not stop at a match; if several rows held the same value, the last one
            // would end up current.
            if (item->data(pageRole).isValid() && item->data(pageRole).toInt() == raw) pageList_->setCurrentItem(item);
        }
        markingSelection_ = false;
    }
    // Reselecting the page on show refreshes the titles and row, but keeps its view and does not
    // call `pageShown` again.
    if (activePage_ == page) return;

    // The old page hears `pageLeft` before its view is taken out.
    deactivateActivePage();
    // A page's view is kept by its source for the next showing.
    if (activeContentView_) {
        contentContainer_->layout()->removeWidget(activeContentView_);
        activeContentView_->hide();
    }
    activeContentView_ = nullptr;

    auto *container = static_cast<QVBoxLayout *>(contentContainer_->layout());
    QWidget *view = shown->pageContent();
    // This tag is what lets the destructor release the view instead of deleting it.
    view->setProperty(pageViewProperty, true);
    // Each page sets its own margins inside the shared container.
    container->setContentsMargins(shown->pageMargins());
    container->addWidget(view);
    // Shown now, not on the next turn of the event loop, so the window is whole at once.
    view->show();
    activePage_ = page;
    activeContentView_ = view;
    // Called only after the view is in place and visible.
    shown->pageShown();
}

SettingsPageSource *SettingsWindowController::source(SettingsPage page) const {
    // The first match wins, which agrees with the constructor keeping only the first source for a
    // page.
    for (SettingsPageSource *candidate : pages_)
        if (candidate->settingsPage() == page) return candidate;
    return nullptr;
}

void SettingsWindowController::deactivateActivePage() {
    // `activePage_` is set only after `source` found the page, so its source is expected here.
    if (activePage_)
        if (SettingsPageSource *page = source(*activePage_)) page->pageLeft();
    activePage_.reset();
}
