/*
 * Builds the guide's fixed-size content: a top bar with the back button, a stack of the welcome,
 * preferences, trial and finish pages, and a footer with the main button, a secondary line and
 * step dots. The make functions create every widget once and keep those that change in members;
 * sync reads the controller's step, snapshot and tried tools and sets texts, visibility, checks
 * and colours on them. Buttons, toggles and tick boxes only forward to the controller, and their
 * shown state comes back through sync, which runs on each changed signal.
 */
#include "BrindleApp/Onboarding/OnboardingView.h"

#include "BrindleApp/Onboarding/GuideControls.h"
#include "BrindleApp/Onboarding/GuideStyle.h"
#include "BrindleCore/Onboarding/OnboardingTexts.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/ToggleSwitch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// sync gives the trial step the lower bar, 20 pixels less than on the other steps, leaving that
// height to the page stack.
constexpr int topBarHeight = 56;
constexpr int trialTopBarHeight = 36;
// Fixed, so the page stack gets every height the bar and footer leave; it holds the main button,
// the secondary line and the dots, 10 apart.
constexpr int footerHeight = 127;
// Left and right margin of the preferences, trial and finish pages; the welcome page centres its
// content instead.
constexpr int pageMargin = 65;

// Object names for per-tool widgets: the prefix plus the tool's case name, so each tool's copy is
// distinct.
QString featureName(const QString &prefix, OnboardingTool feature) {
    return prefix + OnboardingTools::caseName(feature);
}

// Installs itself on owner with no margins; callers that need margins set them afterwards.
QVBoxLayout *column(QWidget *owner, int spacing = 0) {
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Made without a parent; the caller adds it to a layout or sets it on a widget, which takes it
// over.
QHBoxLayout *row(int spacing) {
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The application's icon on a rounded square, or a null pixmap when it cannot load.
QPixmap roundedIcon(int size) {
    const QPixmap icon = Theme::applicationIcon(size);
    if (icon.isNull()) return {};
    // Drawn at twice the size with a device pixel ratio of 2, so 48 gives a 96 by 96 pixel image
    // that lays out as 48 by 48; the drawing below uses the logical size.
    QPixmap rounded(size * 2, size * 2);
    rounded.setDevicePixelRatio(2);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // Corner radius 11 on the logical square; everything outside the clip stays transparent.
    clip.addRoundedRect(QRectF(0, 0, size, size), 11, 11);
    painter.setClipPath(clip);
    painter.drawPixmap(QRectF(0, 0, size, size), icon, QRectF(icon.rect()));
    painter.end();
    return rounded;
}

void centre(QVBoxLayout *layout, QWidget *widget) { layout->addWidget(widget, 0, Qt::AlignHCenter); }

} // namespace

OnboardingView::OnboardingView(OnboardingWindowController &controller, QWidget *parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("onboarding.view"));
    setFixedSize(width, height);
    // The palette gives child labels that set no colour of their own the guide's text colour on
    // its background.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::Guide::background());
    palette.setColor(QPalette::WindowText, Theme::Guide::text());
    setPalette(palette);
    setFont(Theme::font(13));

    // Bar, pages, footer from top to bottom; only the pages get stretch 1, so they take the height
    // left over.
    QVBoxLayout *frame = column(this);
    frame->addWidget(makeTopBar());
    // Added in step order, since sync selects the page at index static_cast<int>(step); reordering
    // these shows the wrong page for a step.
    pages_ = new QStackedWidget;
    pages_->addWidget(makeWelcome());
    pages_->addWidget(makePreferences());
    pages_->addWidget(makeTrial());
    pages_->addWidget(makeFinish());
    frame->addWidget(pages_, 1);
    frame->addWidget(makeFooter());

    // Connected first so every later controller change redraws, then run once so the widgets start
    // from its current state.
    connect(&controller_, &OnboardingWindowController::changed, this, &OnboardingView::sync);
    sync();
}

bool OnboardingView::showsIcon() const { return icon_ != nullptr; }

// A plain QWidget does not fill its background unless autoFillBackground is set, so the view
// paints the guide background itself.
void OnboardingView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::Guide::background());
}

// Its height is set per step by sync; the stretch first pushes the back button to the right edge.
QWidget *OnboardingView::makeTopBar() {
    topBar_ = new QWidget;
    auto *layout = new QHBoxLayout(topBar_);
    layout->setContentsMargins(27, 0, 27, 0);
    layout->addStretch(1);
    back_ = new GuideButton(GuideButton::Kind::plain, OnboardingTexts::back());
    back_->setObjectName(QStringLiteral("onboarding.back"));
    back_->setPlainLook(Theme::Guide::muted(), 11, Symbol::chevronLeft);
    // sync hides back on the welcome step, so goBack is not reached from there through this
    // button.
    connect(back_, &QAbstractButton::clicked, &controller_, &OnboardingWindowController::goBack);
    layout->addWidget(back_);
    return topBar_;
}

QWidget *OnboardingView::makeFooter() {
    auto *footer = new QWidget;
    footer->setFixedHeight(footerHeight);
    QVBoxLayout *layout = column(footer, 10);
    layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    primary_ = new GuideButton(GuideButton::Kind::primary, {});
    primary_->setObjectName(QStringLiteral("onboarding.primary"));
    connect(primary_, &QAbstractButton::clicked, &controller_, &OnboardingWindowController::continueForward);
    centre(layout, primary_);

    // One line that holds the skip button, the settings button or a blank, so the dots stay put.
    auto *secondary = new QWidget;
    // Fixed at one 11-point line plus 6 pixels, the height whichever of the three shows needs.
    secondary->setFixedHeight(QFontMetrics(Theme::font(11)).height() + 6);
    auto *line = new QHBoxLayout(secondary);
    line->setContentsMargins(0, 0, 0, 0);
    skip_ = new GuideButton(GuideButton::Kind::plain, OnboardingTexts::skip());
    skip_->setObjectName(QStringLiteral("onboarding.skip"));
    skip_->setPlainLook(Theme::Guide::muted(), 11);
    connect(skip_, &QAbstractButton::clicked, &controller_, &OnboardingWindowController::skipToFinish);
    openSettings_ = new GuideButton(GuideButton::Kind::plain, OnboardingTexts::openSettings());
    openSettings_->setObjectName(QStringLiteral("onboarding.openSettings"));
    openSettings_->setPlainLook(Theme::Guide::muted(), 11);
    // No tool given: the controller is asked to open settings without a tool's page.
    connect(openSettings_, &QAbstractButton::clicked, this, [this] { controller_.openSettings(std::nullopt); });
    // A single space in the same size and colour, shown on the welcome step where neither button
    // applies.
    blank_ = Theme::makeLabel(QStringLiteral(" "), 11, Theme::Guide::muted());
    // All three share the line; sync shows skip on preferences and trial, open settings on finish
    // and the blank on welcome.
    for (QWidget *widget :
         {static_cast<QWidget *>(skip_), static_cast<QWidget *>(openSettings_), static_cast<QWidget *>(blank_)})
        line->addWidget(widget, 0, Qt::AlignCenter);
    layout->addWidget(secondary);

    dots_ = new GuideStepDots;
    dots_->setObjectName(QStringLiteral("onboarding.dots"));
    centre(layout, dots_);
    return footer;
}

// Hands the two new labels back through title and subtitle: the preferences page drops them, the
// trial page keeps them for sync to fill.
QWidget *OnboardingView::makeHeading(QLabel **title, QLabel **subtitle, const QString &titleText,
                                     const QString &subtitleText) {
    auto *heading = new QWidget;
    QVBoxLayout *layout = column(heading, 12);
    *title = Theme::makeLabel(titleText, 24, Theme::Guide::text(), QFont::Medium);
    *subtitle = Theme::makeLabel(subtitleText, 12, Theme::Guide::muted());
    for (QLabel *label : {*title, *subtitle}) {
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }
    return heading;
}

// When roundedIcon gives a null pixmap, icon_ stays null and the hello text moves to the page top.
QWidget *OnboardingView::makeWelcome() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("onboarding.page.welcome"));
    QVBoxLayout *layout = column(page);
    layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    const QPixmap icon = roundedIcon(48);
    // With the icon, 18 above plus the 48 high icon plus 13 below put the hello 79 pixels down;
    // without it, at 0.
    int gap = 0;
    if (!icon.isNull()) {
        layout->addSpacing(18);
        icon_ = new QLabel;
        icon_->setObjectName(QStringLiteral("onboarding.icon"));
        icon_->setPixmap(icon);
        icon_->setFixedSize(48, 48);
        centre(layout, icon_);
        gap = 13;
    }
    layout->addSpacing(gap);
    auto *hello = new QLabel(OnboardingTexts::hello());
    hello->setObjectName(QStringLiteral("onboarding.hello"));
    // Not made with makeLabel, so its text colour is set on its own palette here.
    hello->setFont(Theme::scriptFont(76));
    QPalette palette = hello->palette();
    palette.setColor(QPalette::WindowText, Theme::Guide::text());
    hello->setPalette(palette);
    centre(layout, hello);
    layout->addSpacing(10);
    centre(layout, Theme::makeLabel(OnboardingTexts::welcome(), 24, Theme::Guide::text(), QFont::Medium));
    layout->addSpacing(15);
    centre(layout, Theme::makeLabel(OnboardingTexts::welcomeTagline(), 13, Theme::Guide::muted()));
    layout->addSpacing(11);
    centre(layout, Theme::makeLabel(OnboardingTexts::welcomeInvitation(), 11, Theme::Guide::quiet()));
    layout->addStretch(1);
    return page;
}

QWidget *OnboardingView::makePreferences() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("onboarding.page.preferences"));
    QVBoxLayout *layout = column(page);
    layout->setContentsMargins(pageMargin, 0, pageMargin, 0);
    QLabel *title = nullptr;
    QLabel *subtitle = nullptr;
    layout->addWidget(
        makeHeading(&title, &subtitle, OnboardingTexts::preferencesTitle(), OnboardingTexts::preferencesSubtitle()));
    layout->addSpacing(25);

    auto *card = new GuideCard(10);
    QVBoxLayout *rows = column(card);
    for (OnboardingTool feature : OnboardingTools::allCases) {
        // No divider above the scroll reversal row, so with that tool first in allCases dividers
        // fall only between rows.
        if (feature != OnboardingTool::scrollReversal) rows->addWidget(new GuideDivider);
        rows->addWidget(makePreferenceRow(feature));
    }
    layout->addWidget(card);
    layout->addSpacing(23);

    QHBoxLayout *permission = row(9);
    permission->addWidget(GuideStyle::makeSymbol(Symbol::lockShield, Theme::Guide::muted(), 15));
    permissionSummary_ = Theme::makeLabel({}, 11, Theme::Guide::muted());
    permissionSummary_->setObjectName(QStringLiteral("onboarding.permissionSummary"));
    permission->addWidget(permissionSummary_, 1);
    permissionButton_ = new GuideButton(GuideButton::Kind::small, OnboardingTexts::permissionSettings());
    permissionButton_->setObjectName(QStringLiteral("onboarding.permissions"));
    // sync shows this button only when the snapshot calls for it; the click goes to the
    // controller's permission request.
    connect(permissionButton_, &QAbstractButton::clicked, &controller_,
            &OnboardingWindowController::requestPermissions);
    permission->addWidget(permissionButton_);
    auto *permissionLine = new QWidget;
    // The line keeps 25 pixels whether or not the button is visible.
    permissionLine->setFixedHeight(25);
    permissionLine->setLayout(permission);
    layout->addWidget(permissionLine);
    layout->addSpacing(9);
    QLabel *note = Theme::makeLabel(OnboardingTexts::permissionNote(), 10, Theme::Guide::quiet());
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

QWidget *OnboardingView::makePreferenceRow(OnboardingTool feature) {
    auto *line = new QWidget;
    line->setFixedHeight(60);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(13);
    // The symbol sits in a fixed 19-wide label, so every row's texts start at the same place.
    layout->addWidget(GuideStyle::makeSymbol(OnboardingTexts::symbol(feature), Theme::Guide::muted(), 15, 19));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    // Stretches above and below centre the title and detail vertically in the 60 pixel row.
    texts->addStretch(1);
    texts->addWidget(Theme::makeLabel(OnboardingTexts::title(feature), 12, Theme::Guide::text(), QFont::Medium));
    texts->addWidget(Theme::makeLabel(OnboardingTexts::detail(feature), 10, Theme::Guide::quiet()));
    texts->addStretch(1);
    layout->addLayout(texts);
    layout->addStretch(1);
    layout->addSpacing(6);
    const QString configureTitle = OnboardingTexts::configureTitle(feature);
    // A tool with an empty configure title gets no configure button, and the toggle follows the
    // stretch directly.
    if (!configureTitle.isEmpty()) {
        auto *configure = new GuideButton(GuideButton::Kind::small, configureTitle);
        configure->setObjectName(featureName(QStringLiteral("onboarding.configure."), feature));
        connect(configure, &QAbstractButton::clicked, this, [this, feature] { controller_.openSettings(feature); });
        layout->addWidget(configure);
    }
    auto *toggle = new ToggleSwitch(ToggleSwitch::Look::guide());
    toggle->setObjectName(featureName(QStringLiteral("onboarding.toggle."), feature));
    toggle->setAccessibleName(OnboardingTexts::title(feature));
    // The click only asks the controller to switch; the shown check is set from the snapshot's
    // enabled flag in sync.
    connect(toggle, &QAbstractButton::clicked, this,
            [this, feature](bool on) { controller_.switchFeature(feature, on); });
    layout->addWidget(toggle);
    preferenceRows_.insert(feature, {toggle});
    return line;
}

QWidget *OnboardingView::makeTrial() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("onboarding.page.trial"));
    QVBoxLayout *layout = column(page);
    layout->setContentsMargins(pageMargin, 0, pageMargin, 0);
    // Empty texts here; sync picks the title and subtitle by whether any tool is selected.
    layout->addWidget(makeHeading(&trialTitle_, &trialSubtitle_, {}, {}));
    trialTitle_->setObjectName(QStringLiteral("onboarding.trial.title"));
    layout->addSpacing(14);
    // A card for every tool is built up front; sync hides those of unselected tools.
    for (OnboardingTool feature : OnboardingTools::allCases) {
        layout->addWidget(makeTrialCard(feature));
        layout->addSpacing(6);
    }

    trialEmpty_ = new QWidget;
    trialEmpty_->setObjectName(QStringLiteral("onboarding.trial.empty"));
    QVBoxLayout *empty = column(trialEmpty_, 8);
    empty->setContentsMargins(0, 24, 0, 0);
    centre(empty, GuideStyle::makeSymbol(Symbol::handRaised, Theme::Guide::quiet(), 30));
    centre(empty, Theme::makeLabel(OnboardingTexts::nothingSelected(), 13, Theme::Guide::text(), QFont::Medium));
    centre(empty, Theme::makeLabel(OnboardingTexts::nothingSelectedDetail(), 11, Theme::Guide::muted()));
    layout->addWidget(trialEmpty_);
    layout->addStretch(1);
    return page;
}

QWidget *OnboardingView::makeTrialCard(OnboardingTool feature) {
    auto *card = new GuideCard(10);
    card->setObjectName(featureName(QStringLiteral("onboarding.trialCard."), feature));
    // Three cards with their hints must fit the page above the footer, so the card is tight.
    QVBoxLayout *layout = column(card, 5);
    layout->setContentsMargins(14, 8, 14, 8);

    QHBoxLayout *header = row(8);
    header->addWidget(GuideStyle::makeSymbol(OnboardingTexts::symbol(feature), Theme::Guide::muted(), 14));
    header->addWidget(Theme::makeLabel(OnboardingTexts::title(feature), 12, Theme::Guide::text(), QFont::Medium));
    header->addStretch(1);
    auto *status = new GuideStatusLabel;
    status->setObjectName(featureName(QStringLiteral("onboarding.status.trial."), feature));
    header->addWidget(status);
    layout->addLayout(header);

    // Scroll reversal gets two practice areas, mouse and touchpad, sharing the width equally; the
    // other tools get one line of instruction.
    if (feature == OnboardingTool::scrollReversal) {
        QHBoxLayout *areas = row(12);
        areas->addWidget(makeScrollArea(OnboardingTexts::mouseArea(), OnboardingTexts::mouseAreaHint()), 1);
        areas->addWidget(makeScrollArea(OnboardingTexts::touchpadArea(), OnboardingTexts::touchpadAreaHint()), 1);
        layout->addLayout(areas);
    } else {
        layout->addWidget(Theme::makeLabel(OnboardingTexts::trialInstruction(feature), 10, Theme::Guide::muted()));
    }

    auto *tried = new QCheckBox(OnboardingTexts::triedIt());
    tried->setObjectName(featureName(QStringLiteral("onboarding.tried."), feature));
    tried->setFont(Theme::font(10));
    // Disabled colours are set so a box that cannot yet be ticked reads as dimmed: quiet text on
    // the card colour.
    QPalette palette = tried->palette();
    palette.setColor(QPalette::WindowText, Theme::Guide::text());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Theme::Guide::quiet());
    palette.setColor(QPalette::Base, Theme::Guide::smallButtonFill());
    palette.setColor(QPalette::Disabled, QPalette::Base, Theme::Guide::card());
    palette.setColor(QPalette::Text, Theme::Guide::text());
    palette.setColor(QPalette::Button, Theme::Guide::smallButtonFill());
    tried->setPalette(palette);
    // The tick only reaches the controller; sync sets the box from triedFeatures and enables it
    // only when the tool is ready.
    connect(tried, &QAbstractButton::clicked, this, [this, feature](bool on) { controller_.setTried(feature, on); });
    // The hint says why the box cannot be ticked, so it stands beside it.
    QHBoxLayout *confirmation = row(12);
    confirmation->addWidget(tried);
    // Starts empty; sync fills it from trialHint and hides it when the hint is empty, so the box
    // then stands alone.
    QLabel *hint = Theme::makeLabel({}, 10, Theme::Guide::amber());
    hint->setObjectName(featureName(QStringLiteral("onboarding.hint."), feature));
    confirmation->addWidget(hint);
    confirmation->addStretch(1);
    layout->addLayout(confirmation);
    // Kept per tool for sync: the card for visibility, the status, the tick box and the hint.
    trialCards_.insert(feature, {card, status, tried, hint});
    return card;
}

QWidget *OnboardingView::makeScrollArea(const QString &title, const QString &subtitle) {
    auto *area = new QWidget;
    QVBoxLayout *layout = column(area, 4);
    layout->addWidget(Theme::makeLabel(title, 10, Theme::Guide::text(), QFont::Medium));

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("onboarding.practice"));
    // The 76 pixel frame shows under three of the 26 pixel rows, so the subtitle plus two entries
    // already scrolls.
    scroll->setFixedHeight(76);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString fill = Theme::Guide::scrollAreaFill().name();
    const QString line = Theme::Guide::border().name();
    // The dots in the object-name selectors are escaped, since a bare dot would start a class
    // selector, and the backslash is doubled for the C++ literal; the zero-height add-line and
    // sub-line hide the scroll bar's arrow buttons.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#onboarding\\.practice { background: %1; border: 1px solid %2; }"
                                         "QWidget#onboarding\\.practiceRows { background: %1; }"
                                         "QLabel { border-bottom: 1px solid %2; padding-left: 8px; }"
                                         "QScrollBar:vertical { background: %1; width: 7px; margin: 2px; }"
                                         "QScrollBar::handle:vertical { background: %2; border-radius: 2px; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                                         "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                              .arg(fill, line));
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("onboarding.practiceRows"));
    QVBoxLayout *list = column(rows);
    // The subtitle is the first row, above the shared practice entries.
    const QStringList texts = QStringList{subtitle} + OnboardingTexts::practiceEntries();
    for (const QString &text : texts) {
        QLabel *entry = Theme::makeLabel(text, 10, Theme::Guide::muted());
        entry->setFixedHeight(26);
        list->addWidget(entry);
    }
    scroll->setWidget(rows);
    layout->addWidget(scroll);
    return area;
}

QWidget *OnboardingView::makeFinish() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("onboarding.page.finish"));
    QVBoxLayout *layout = column(page);
    layout->setContentsMargins(pageMargin, 6, pageMargin, 0);
    layout->setAlignment(Qt::AlignTop);
    // Symbol, title and note start empty; sync draws them from the snapshot and the stored
    // completion.
    finishSymbol_ = new QLabel;
    finishSymbol_->setObjectName(QStringLiteral("onboarding.finish.symbol"));
    finishSymbol_->setFixedSize(42, 42);
    centre(layout, finishSymbol_);
    layout->addSpacing(14);
    finishTitle_ = Theme::makeLabel({}, 23, Theme::Guide::text(), QFont::Medium);
    finishTitle_->setObjectName(QStringLiteral("onboarding.finish.title"));
    centre(layout, finishTitle_);
    layout->addSpacing(10);
    finishNote_ = Theme::makeLabel({}, 12, Theme::Guide::muted());
    finishNote_->setObjectName(QStringLiteral("onboarding.finish.note"));
    centre(layout, finishNote_);
    layout->addSpacing(22);

    auto *card = new GuideCard(10);
    QVBoxLayout *rows = column(card);
    for (OnboardingTool feature : OnboardingTools::allCases) {
        if (feature != OnboardingTool::scrollReversal) rows->addWidget(new GuideDivider);
        rows->addWidget(makeFinishRow(feature));
    }
    layout->addWidget(card);
    layout->addSpacing(18);

    auto *later = new QWidget;
    QHBoxLayout *laterRow = row(10);
    later->setLayout(laterRow);
    laterRow->addWidget(GuideStyle::makeSymbol(Symbol::gear, Theme::Guide::muted(), 20));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->addWidget(Theme::makeLabel(OnboardingTexts::changeLater(), 12, Theme::Guide::muted(), QFont::Medium));
    lines->addWidget(Theme::makeLabel(OnboardingTexts::changeLaterShortcut(), 10, Theme::Guide::quiet()));
    laterRow->addLayout(lines);
    centre(layout, later);
    layout->addStretch(1);
    return page;
}

QWidget *OnboardingView::makeFinishRow(OnboardingTool feature) {
    auto *line = new QWidget;
    // 44 pixels, lower than the 60 pixel preference rows, as a finish row has one line of text.
    line->setFixedHeight(44);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(10);
    layout->addWidget(GuideStyle::makeSymbol(OnboardingTexts::symbol(feature), Theme::Guide::muted(), 14));
    layout->addWidget(Theme::makeLabel(OnboardingTexts::title(feature), 12, Theme::Guide::text()));
    layout->addStretch(1);
    auto *status = new GuideStatusLabel;
    status->setObjectName(featureName(QStringLiteral("onboarding.status.finish."), feature));
    layout->addWidget(status);
    finishRows_.insert(feature, {status});
    return line;
}

void OnboardingView::sync() {
    const OnboardingStep step = controller_.step();
    const OnboardingSnapshot &snapshot = controller_.currentSnapshot();
    const QSet<OnboardingTool> &tried = controller_.triedFeatures();
    const QList<OnboardingTool> selected = snapshot.selectedFeatures();

    // The trial step gets the 36 pixel bar, every other step the 56 pixel one.
    topBar_->setFixedHeight(step == OnboardingStep::trial ? trialTopBarHeight : topBarHeight);
    back_->setVisible(step != OnboardingStep::welcome);
    pages_->setCurrentIndex(static_cast<int>(step));
    primary_->setText(OnboardingTexts::primaryTitle(step));
    skip_->setVisible(step == OnboardingStep::preferences || step == OnboardingStep::trial);
    openSettings_->setVisible(step == OnboardingStep::finish);
    blank_->setVisible(step == OnboardingStep::welcome);
    dots_->setCurrent(static_cast<int>(step));

    // Each toggle is set from the snapshot's enabled flag, not kept from the click.
    for (auto it = preferenceRows_.cbegin(); it != preferenceRows_.cend(); ++it)
        it->toggle->setChecked(snapshot.state(it.key()).enabled);
    permissionSummary_->setText(OnboardingTexts::permissionSummary(snapshot));
    permissionButton_->setVisible(OnboardingTexts::showsPermissionButton(snapshot));

    trialTitle_->setText(OnboardingTexts::trialTitle(!selected.isEmpty()));
    trialSubtitle_->setText(OnboardingTexts::trialSubtitle(!selected.isEmpty()));
    trialEmpty_->setVisible(selected.isEmpty());
    for (auto it = trialCards_.cbegin(); it != trialCards_.cend(); ++it) {
        const OnboardingTool feature = it.key();
        // Only selected tools' cards show; with none selected only the empty note does.
        it->card->setVisible(selected.contains(feature));
        it->status->setStatus(OnboardingTexts::status(snapshot, feature));
        it->tried->setChecked(tried.contains(feature));
        // A tool the snapshot does not report ready leaves its box disabled, in the dimmed colours
        // set when it was made.
        it->tried->setEnabled(snapshot.isReady(feature));
        const QString hint = OnboardingTexts::trialHint(snapshot, feature);
        it->hint->setText(hint);
        // An empty hint is hidden so it takes no room in the row.
        it->hint->setVisible(!hint.isEmpty());
    }

    // Any selected tool running gives the green filled check; otherwise the muted clock.
    const bool running = OnboardingTexts::anySelectedRunning(snapshot);
    const Symbol finish = running ? Symbol::checkmarkCircleFill : Symbol::clock;
    finishSymbol_->setPixmap(Symbols::pixmap(finish, running ? Theme::Guide::green() : Theme::Guide::muted(), 42));
    // The pixmap alone does not say which symbol it shows, so the symbol is kept as a property
    // too.
    finishSymbol_->setProperty("symbol", QVariant::fromValue(finish));
    finishTitle_->setText(OnboardingTexts::finishTitle(running));
    // The note's text and tone depend on whether the controller has stored the completion; the
    // tone becomes its colour through GuideStyle::color.
    const OnboardingTexts::Status note = OnboardingTexts::finishNote(controller_.isCompletionStored());
    finishNote_->setText(note.text);
    // Set on this label's own palette, since the note's colour changes with its tone.
    QPalette notePalette = finishNote_->palette();
    notePalette.setColor(QPalette::WindowText, GuideStyle::color(note.tone));
    finishNote_->setPalette(notePalette);
    for (auto it = finishRows_.cbegin(); it != finishRows_.cend(); ++it)
        it->status->setStatus(OnboardingTexts::status(snapshot, it.key()));
}
