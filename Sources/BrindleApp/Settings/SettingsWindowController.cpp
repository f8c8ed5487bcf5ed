#include "BrindleApp/Settings/SettingsWindowController.h"

#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/AppWindow.h"
#include "BrindleUI/Views/Help/ButtonHelp.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One of the two trial areas of the scroll-reversal page.
QWidget *makeScrollTrialColumn(bool mouse) {
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    layout->addWidget(Theme::makeLabel(mouse ? SettingsTexts::mouseTrial() : SettingsTexts::touchpadTrial(), 11,
                                       Theme::Settings::secondaryLabel(), QFont::Medium));
    auto *area = new QPlainTextEdit(SettingsTexts::trialText(mouse));
    area->setObjectName(QStringLiteral("scrollTrialArea"));
    area->setReadOnly(true);
    area->setTextInteractionFlags(Qt::NoTextInteraction);
    area->setFont(Theme::font(11));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    area->document()->setDocumentMargin(9);
    area->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                                       "border-radius: 6px; }")
                            .arg(Theme::Settings::windowBackground().lighter(104).name(),
                                 Theme::Settings::secondaryLabel().name(), Theme::Settings::separator().name()));
    layout->addWidget(area, 1);
    return column;
}

} // namespace

SettingsWindowController::SettingsWindowController(SettingsStore &defaults, AppText text,
                                                   ScrollReversalTool scrollReversal,
                                                   std::function<void(bool)> onScrollReversalEnabledChanged,
                                                   RuleEditorPage *mouseGestureEditor, RuleEditorPage *keyMappingEditor,
                                                   QObject *parent)
    : QObject(parent), defaults_(defaults), text_(text), scrollReversal_(std::move(scrollReversal)),
      onScrollReversalEnabledChanged_(std::move(onScrollReversalEnabledChanged)),
      mouseGestureEditor_(mouseGestureEditor), keyMappingEditor_(keyMappingEditor),
      stateProvider_([] { return SettingsState(); }) {
    sidebarPageID_ = SettingsPages::rawValue(SettingsPages::stored(defaults_));
}

SettingsWindowController::~SettingsWindowController() {
    if (panel_) {
        panel_->removeEventFilter(this);
        // The editors' pages belong to the editors, which live on.
        const QList<QWidget *> kept = contentContainer_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *view : kept) {
            if (!view->property("ruleEditorPage").toBool()) continue;
            view->hide();
            view->setParent(nullptr);
        }
        delete panel_;
    }
}

void SettingsWindowController::configureSettings(std::function<SettingsState()> stateProvider,
                                                 SettingsActions actions) {
    stateProvider_ = std::move(stateProvider);
    actions_ = std::move(actions);
    renderedState_.reset();
    // A window not built yet is not visible: it is not built just to learn that.
    if (isShown()) refreshActivePage();
}

AppWindow *SettingsWindowController::window() {
    if (!panel_) makePanel();
    return panel_;
}

bool SettingsWindowController::isVisible() { return window()->isVisible(); }

bool SettingsWindowController::isShown() const { return panel_ && panel_->isVisible(); }

// Opening.

void SettingsWindowController::show() {
    window();
    select(SettingsPages::stored(defaults_), false);
    bringToFront();
}

void SettingsWindowController::show(int pageIndex) { show(SettingsPages::forShortcutIndex(pageIndex)); }

void SettingsWindowController::show(SettingsPage page) {
    window();
    select(page, true);
    bringToFront();
}

void SettingsWindowController::bringToFront() {
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
    Q_EMIT visibilityChanged(true);
}

// The window.

void SettingsWindowController::makePanel() {
    panel_ = new AppWindow;
    panel_->setObjectName(QStringLiteral("settingsWindow"));
    // Titled, closable and resizable; neither minimisable nor zoomable.
    panel_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                           Qt::CustomizeWindowHint);
    panel_->setWindowTitle(SettingsTexts::windowTitle());
    panel_->setPalette(Theme::Settings::palette());
    panel_->setAutoFillBackground(true);
    panel_->setMinimumSize(minimumWidth, minimumHeight);
    panel_->resize(minimumWidth, minimumHeight);
    panel_->installEventFilter(this);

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
    reveal->hide();
    connect(reveal, &QPushButton::clicked, this, &SettingsWindowController::toggleSidebar);
    revealSidebarButton_ = reveal;
    titleLabel_ = Theme::makeLabel(QString(), 22, Theme::Settings::label(), QFont::Bold);
    titleLabel_->setObjectName(QStringLiteral("settingsTitle"));
    titleRow->addWidget(reveal, 0, Qt::AlignVCenter);
    titleRow->addWidget(titleLabel_, 1);
    right->addLayout(titleRow);
    contentContainer_ = new QWidget;
    contentContainer_->setObjectName(QStringLiteral("contentContainer"));
    auto *container = new QVBoxLayout(contentContainer_);
    container->setContentsMargins(0, 0, 0, 0);
    right->addWidget(contentContainer_, 1);
    content->addWidget(rightPane, 1);

    scrollReversalEnabledButton_ = new QCheckBox(SettingsTexts::scrollReversalSwitch());
    scrollReversalEnabledButton_->setObjectName(QStringLiteral("scrollReversalEnabledButton"));
    scrollReversalEnabledButton_->setFont(Theme::font(13, QFont::Medium));
    scrollReversalEnabledButton_->setPalette(Theme::Settings::palette());
    scrollReversalEnabledButton_->setParent(panel_);
    scrollReversalEnabledButton_->hide();
    connect(scrollReversalEnabledButton_, &QCheckBox::clicked, this, &SettingsWindowController::toggleScrollReversal);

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
    pageList_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; border: none; outline: 0; }"
                       "QListWidget::item { padding: 5px 8px; margin: 0px 10px; border-radius: 6px; color: %1; }"
                       "QListWidget::item:selected { background: %2; color: %1; }")
            .arg(Theme::Settings::label().name(), Theme::Settings::selection().name()));
    QString section;
    for (const SettingsPage page : SettingsPages::allCases) {
        if (SettingsPages::section(page) != section) {
            section = SettingsPages::section(page);
            auto *heading = new QListWidgetItem(section, pageList_);
            heading->setFlags(Qt::NoItemFlags);
            heading->setFont(Theme::font(11, QFont::DemiBold));
            heading->setForeground(Theme::Settings::secondaryLabel());
            heading->setSizeHint(QSize(0, 30));
            heading->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
        }
        auto *row =
            new QListWidgetItem(QIcon(Symbols::pixmap(SettingsPages::symbol(page), Theme::Settings::accent(), 16)),
                                SettingsPages::title(page), pageList_);
        row->setData(Qt::UserRole, SettingsPages::rawValue(page));
        row->setSizeHint(QSize(0, 30));
    }
    connect(pageList_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (markingSelection_ || !item) return;
        // A heading carries no page and is ignored.
        bool isPage = false;
        const int raw = item->data(Qt::UserRole).toInt(&isPage);
        if (!isPage) return;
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
    connect(quit, &QPushButton::clicked, this, [this] { actions_.quit(); });
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(14, 0, 0, 18);
    footer->addWidget(quit);
    footer->addStretch(1);
    column->addLayout(footer);
    return sidebar;
}

bool SettingsWindowController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == panel_ && event->type() == QEvent::Close) windowClosed();
    if (watched == panel_ && event->type() == QEvent::WindowDeactivate) {
        for (RuleEditorPage *page : {keyMappingEditor_, mouseGestureEditor_})
            if (page) page->windowDeactivated();
    }
    return QObject::eventFilter(watched, event);
}

void SettingsWindowController::windowClosed() {
    deactivateActivePage();
    actions_.onClose();
    Q_EMIT visibilityChanged(false);
}

void SettingsWindowController::toggleSidebar() {
    window();
    sidebarVisible_ = !sidebarVisible_;
    sidebar_->setVisible(sidebarVisible_);
    sidebarDivider_->setVisible(sidebarVisible_);
    revealSidebarButton_->setVisible(!sidebarVisible_);
    panel_->layout()->activate();
    titleLabel_->parentWidget()->layout()->activate();
    if (sidebarVisible_)
        pageList_->setFocus(Qt::OtherFocusReason);
    else
        revealSidebarButton_->setFocus(Qt::OtherFocusReason);
}

// Pages.

void SettingsWindowController::select(SettingsPage page, bool persistSelection) {
    if (persistSelection) {
        SettingsPages::store(defaults_, page);
        SettingsFileAlerts::checkAfterChange(defaults_, text_, panel_);
    }
    titleLabel_->setText(SettingsPages::title(page));
    panel_->setWindowTitle(SettingsTexts::windowTitle(page));
    const int raw = SettingsPages::rawValue(page);
    if (sidebarPageID_ != raw || pageList_->currentItem() == nullptr) {
        sidebarPageID_ = raw;
        markingSelection_ = true;
        for (int row = 0; row < pageList_->count(); ++row) {
            QListWidgetItem *item = pageList_->item(row);
            if (item->data(Qt::UserRole).isValid() && item->data(Qt::UserRole).toInt() == raw)
                pageList_->setCurrentItem(item);
        }
        markingSelection_ = false;
    }
    if (activePage_ == page) {
        refreshActivePage();
        return;
    }

    deactivateActivePage();
    // The scroll-reversal switch outlives its page: it goes back to the window before the page goes.
    if (scrollReversalEnabledButton_->parentWidget() != panel_) {
        scrollReversalEnabledButton_->hide();
        scrollReversalEnabledButton_->setParent(panel_);
    }
    if (activeScrollView_) {
        activeScrollView_->hide();
        activeScrollView_->deleteLater();
        activeScrollView_ = nullptr;
    } else if (activeContentView_ && activeContentView_->property("ruleEditorPage").toBool()) {
        // An editor's page is kept for its next showing.
        contentContainer_->layout()->removeWidget(activeContentView_);
        activeContentView_->hide();
    } else if (activeContentView_) {
        activeContentView_->hide();
        activeContentView_->deleteLater();
    }
    activeContentView_ = nullptr;

    auto *container = static_cast<QVBoxLayout *>(contentContainer_->layout());
    QWidget *view = nullptr;
    RuleEditorPage *const pageEditor = editor(page);
    if (page == SettingsPage::rightClickGesture || page == SettingsPage::globalShortcut) {
        if (pageEditor) {
            view = pageEditor->embeddedContentView();
            view->setProperty("ruleEditorPage", true);
        } else {
            view = makeEditorPlaceholder();
        }
        container->setContentsMargins(8, 2, 8, 16);
        container->addWidget(view);
        // Shown now, not on the next turn of the event loop, so the window is whole at once.
        view->show();
    } else {
        view = page == SettingsPage::scrollReversal ? makeScrollReversalContentView() : makeSettingsPage(page);
        container->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("settingsScrollView"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setWidgetResizable(true);
        scroll->setPalette(Theme::Settings::palette());
        scroll->setWidget(view);
        container->addWidget(scroll);
        scroll->show();
        activeScrollView_ = scroll;
    }
    activePage_ = page;
    activeContentView_ = view;
    if (pageEditor) pageEditor->pageShown();
    refreshActivePage();
}

RuleEditorPage *SettingsWindowController::editor(SettingsPage page) const {
    if (page == SettingsPage::rightClickGesture) return mouseGestureEditor_;
    if (page == SettingsPage::globalShortcut) return keyMappingEditor_;
    return nullptr;
}

void SettingsWindowController::deactivateActivePage() {
    if (activePage_)
        if (RuleEditorPage *page = editor(*activePage_)) page->pageLeft();
    activePage_.reset();
}

void SettingsWindowController::refreshActivePage() {
    if (!activePage_) return;
    switch (*activePage_) {
    case SettingsPage::rightClickGesture:
    case SettingsPage::globalShortcut:
        return;
    case SettingsPage::scrollReversal: {
        scrollReversalEnabledButton_->setChecked(scrollReversal_.isEnabled && scrollReversal_.isEnabled());
        if (renderedScrollState_ != currentScrollState()) replaceScrollPage();
        return;
    }
    default:
        break;
    }
    const SettingsState state = stateProvider_();
    if (renderedState_ == state) return;
    renderedState_ = state;
    replaceDocument(makeSettingsPage(*activePage_));
}

void SettingsWindowController::replaceDocument(QWidget *page) {
    if (!activeScrollView_) {
        delete page;
        return;
    }
    // The old page holds the control whose signal led here: it goes once that signal is done.
    QWidget *old = activeScrollView_->takeWidget();
    activeScrollView_->setWidget(page);
    page->show();
    activeContentView_ = page;
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

QWidget *SettingsWindowController::makeSettingsPage(SettingsPage page) {
    const SettingsState state = stateProvider_();
    renderedState_ = state;
    SettingsPageWidgets::Handlers handlers;
    handlers.switchChanged = [this](int tag, bool on) { changeSwitch(tag, on); };
    handlers.segmentChosen = [this](int tag, int index) { changeSegment(tag, index); };
    handlers.displayChosen = [this](QComboBox *picker, int index) { changeIslandDisplay(picker, index); };
    handlers.buttonPressed = [this](SettingsButton button) { pressButton(button); };
    QWidget *view = SettingsPageWidgets::buildPage(
        SettingsPageLayout::groups(page, state, bool(actions_.showOnboarding)), state, handlers);
    view->setProperty("settingsPage", SettingsPages::rawValue(page));
    return view;
}

QWidget *SettingsWindowController::makeEditorPlaceholder() {
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("editorPage"));
    return view;
}

SettingsWindowController::ScrollRuntimeState SettingsWindowController::currentScrollState() const {
    const auto ask = [](const std::function<bool()> &question) { return question && question(); };
    return {ask(scrollReversal_.isEnabled), ask(scrollReversal_.isTrusted), ask(scrollReversal_.isRunning)};
}

QWidget *SettingsWindowController::makeScrollReversalContentView() {
    const ScrollRuntimeState state = currentScrollState();
    renderedScrollState_ = state;
    QWidget *page = SettingsPageWidgets::makePage();
    page->setProperty("settingsPage", SettingsPages::rawValue(SettingsPage::scrollReversal));
    QVBoxLayout *column = SettingsPageWidgets::column(page);

    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::scrollReversalGroup());
    column->addWidget(SettingsPageWidgets::makeCard(
        {SettingsPageWidgets::makeRow(SettingsTexts::wheelDirection(), SettingsTexts::wheelDirectionDetail(text_),
                                      QStringLiteral("computermouse"), scrollReversalEnabledButton_)}));
    // Taking it into the row hid it.
    scrollReversalEnabledButton_->show();

    const QString detail = SettingsTexts::scrollPermissionDetail(state.trusted, state.running, state.enabled);
    auto *check = static_cast<QPushButton *>(SettingsPageWidgets::makeActionButton(
        SettingsTexts::scrollPermissionButton(state.trusted, state.running, state.enabled)));
    check->setObjectName(QStringLiteral("checkScrollPermissionButton"));
    connect(check, &QPushButton::clicked, this, &SettingsWindowController::checkScrollPermission);
    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::permissionGroup());
    column->addWidget(SettingsPageWidgets::makeCard({SettingsPageWidgets::makeRow(
        SettingsTexts::uinputPermission(), detail, QStringLiteral("checkmark.shield"), check)}));

    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::trialGroup());
    auto *trial = new QWidget;
    trial->setFixedHeight(170);
    auto *columns = new QHBoxLayout(trial);
    columns->setContentsMargins(14, 12, 14, 12);
    columns->setSpacing(12);
    columns->addWidget(makeScrollTrialColumn(true), 1);
    columns->addWidget(makeScrollTrialColumn(false), 1);
    column->addWidget(SettingsPageWidgets::makeCard({trial}));
    column->addStretch(1);
    return page;
}

void SettingsWindowController::replaceScrollPage() {
    if (activePage_ != SettingsPage::scrollReversal || !activeScrollView_) return;
    replaceDocument(makeScrollReversalContentView());
}

// What the controls do.

void SettingsWindowController::changeMade() {
    // A change the file did not take is forgotten, and the page shows what is stored.
    if (SettingsFileAlerts::checkAfterChange(defaults_, text_, panel_)) renderedState_.reset();
    refreshActivePage();
}

void SettingsWindowController::changeSwitch(int tag, bool on) {
    SettingsPageLayout::switchChanged(actions_, tag, on);
    changeMade();
}

void SettingsWindowController::changeSegment(int tag, int index) {
    SettingsPageLayout::segmentChosen(actions_, tag, index);
    changeMade();
}

void SettingsWindowController::changeIslandDisplay(QComboBox *picker, int index) {
    const std::optional<std::optional<QString>> choice = SettingsPageWidgets::displayChoice(*picker, index);
    if (!choice) return;
    actions_.setIslandDisplay(*choice);
    changeMade();
}

void SettingsWindowController::pressButton(SettingsButton button) {
    switch (button) {
    case SettingsButton::toggleManualSleep:
        // From a fresh state: the page may be older than the last change.
        actions_.setManualSleep(!stateProvider_().manualSleepEnabled);
        changeMade();
        return;
    case SettingsButton::openNodeScores:
        actions_.openNodeScores();
        return;
    case SettingsButton::openDisplaySleep:
        actions_.openDisplaySleep();
        return;
    case SettingsButton::refreshQuota:
        actions_.refreshQuota();
        return;
    case SettingsButton::openResetCalendar:
        actions_.openResetCalendar();
        return;
    case SettingsButton::checkUpdates:
        actions_.checkUpdates();
        return;
    case SettingsButton::showOnboarding:
        if (actions_.showOnboarding) actions_.showOnboarding();
        return;
    }
}

void SettingsWindowController::toggleScrollReversal(bool on) {
    if (onScrollReversalEnabledChanged_) onScrollReversalEnabledChanged_(on);
    SettingsFileAlerts::checkAfterChange(defaults_, text_, panel_);
    scrollReversalEnabledButton_->setChecked(scrollReversal_.isEnabled && scrollReversal_.isEnabled());
    replaceScrollPage();
}

void SettingsWindowController::checkScrollPermission() {
    const ScrollRuntimeState state = currentScrollState();
    if (state.trusted) {
        if (state.enabled && scrollReversal_.startIfPermitted) scrollReversal_.startIfPermitted();
    } else if (scrollReversal_.requestTrust) {
        scrollReversal_.requestTrust();
    }
    replaceScrollPage();
}
