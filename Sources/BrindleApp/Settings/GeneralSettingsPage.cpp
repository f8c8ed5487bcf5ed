/*
 * Builds the general page and keeps it in step with the display settings, the launch-at-login
 * switch and the set of screens. Each user action writes through to its owner and then calls
 * changeMade, and each outside change reaches refresh through follow or displaysChanged. current()
 * gathers everything shown into one Shown snapshot. showCurrent applies that snapshot and keeps it
 * as rendered_, and isOutOfDate compares a fresh snapshot with rendered_, so the page redraws only
 * when something it shows has changed.
 */
#include "BrindleApp/Settings/GeneralSettingsPage.h"

#include "BrindleApp/Settings/Pages/SegmentBinding.h"
#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Views/SegmentedControl.h"
#include "BrindleUI/Views/ToggleSwitch.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each segmented row's values, in the order of its segments.
constexpr PanelDisplayMode modes[] = {PanelDisplayMode::island, PanelDisplayMode::menuBar};
// Segment 0 stores islandDual as false and segment 1 as true; each array's order must match its
// control's labels, since segmentOf and choose index it directly.
constexpr bool contents[] = {false, true};
constexpr QuotaProvider sides[] = {QuotaProvider::codex, QuotaProvider::claude};

} // namespace

GeneralSettingsPage::GeneralSettingsPage(Collaborators collaborators, QObject *parent)
    : BuiltSettingsPage(SettingsPage::general, collaborators.store, collaborators.text, parent),
      display_(collaborators.display), launchAtLogin_(collaborators.launchAtLogin), screens_(collaborators.screens) {
    follow(display_.panelDisplayMode);
    follow(display_.islandDisplayID);
    follow(display_.islandDual);
    follow(display_.islandDualLeft);
    // Screens coming and going change no setting, so they need this separate path to refresh.
    connect(&screens_, &IslandDisplayChoice::displaysChanged, this, &GeneralSettingsPage::refresh);
}

GeneralSettingsPage::Shown GeneralSettingsPage::current() const {
    Shown shown;
    shown.launchAtLogin = launchAtLogin_.isEnabled();
    shown.mode = display_.panelDisplayMode.value();
    shown.dual = display_.islandDual.value();
    shown.left = display_.islandDualLeft.value();
    // Only the island's rows need the screens.
    if (shown.mode == PanelDisplayMode::island) {
        // Outside island mode the three screen fields keep their defaults, so plugging a screen in
        // or out in menu-bar mode leaves the snapshot equal to rendered_ and causes no redraw.
        shown.screens = screens_.displayOptions();
        shown.screen = screens_.chosenDisplayID();
        shown.screenDetail = screens_.displaySelectionDetail();
    }
    return shown;
}

QWidget *GeneralSettingsPage::buildDocument() {
    QWidget *page = SettingsPageWidgets::makePage();
    QVBoxLayout *column = SettingsPageWidgets::column(page);
    QList<QWidget *> rows;

    login_ =
        SettingsPageWidgets::makeSwitch(QStringLiteral("launchAtLoginSwitch"), SettingsTexts::launchAtLogin(), false);
    // The switch is not trusted as shown: changeMade leads to showCurrent, which sets it from
    // launchAtLogin_.isEnabled().
    connect(login_, &ToggleSwitch::clicked, this, [this](bool on) {
        launchAtLogin_.setEnabled(on);
        changeMade();
    });
    rows << SettingsPageWidgets::makeRow(SettingsTexts::launchAtLogin(), SettingsTexts::launchAtLoginDetail(false),
                                         Symbol::arrowClockwiseLine, login_);

    // The starting index 1 is replaced by showCurrent before the page is seen.
    mode_ = SettingsPageWidgets::makeSegments(QStringLiteral("displayModeSegments"),
                                              SettingsTexts::displayModeChoices(), 1);
    connect(mode_, &SegmentedControl::segmentChosen, this, [this](int index) {
        if (SegmentBinding::choose(modes, index, display_.panelDisplayMode)) changeMade();
    });
    rows << SettingsPageWidgets::makeRow(SettingsTexts::displayMode(), SettingsTexts::displayModeDetail(),
                                         Symbol::display, mode_);

    // Built empty; the first showCurrent in island mode fills it, because rendered_.mode starts as
    // menuBar and so counts as newly entering island mode.
    screenPicker_ = SettingsPageWidgets::makeDisplayPicker({}, std::nullopt);
    connect(screenPicker_, &QComboBox::activated, this, [this](int index) {
        // An outer nullopt means the item is missing, disabled or holds no string; otherwise the
        // inner value is nullopt for the automatic item and a screen id for the rest.
        const std::optional<std::optional<QString>> choice = SettingsPageWidgets::displayChoice(*screenPicker_, index);
        if (!choice) return;
        screens_.selectDisplay(*choice);
        changeMade();
    });
    // The detail starts empty; showCurrent sets it from displaySelectionDetail.
    screenRow_ =
        SettingsPageWidgets::makeRow(SettingsTexts::islandDisplay(), QString(), Symbol::display, screenPicker_);
    rows << screenRow_;

    content_ = SettingsPageWidgets::makeSegments(QStringLiteral("islandDualSegments"),
                                                 SettingsTexts::islandContentChoices(), 0);
    connect(content_, &SegmentedControl::segmentChosen, this, [this](int index) {
        if (SegmentBinding::choose(contents, index, display_.islandDual)) changeMade();
    });
    contentRow_ = SettingsPageWidgets::makeRow(SettingsTexts::islandContent(), SettingsTexts::islandContentDetail(),
                                               Symbol::circleLeftHalfFilled, content_);
    rows << contentRow_;

    sides_ = SettingsPageWidgets::makeSegments(QStringLiteral("islandDualLeftSegments"),
                                               SettingsTexts::islandSideChoices(), 0);
    connect(sides_, &SegmentedControl::segmentChosen, this, [this](int index) {
        if (SegmentBinding::choose(sides, index, display_.islandDualLeft)) changeMade();
    });
    sidesRow_ = SettingsPageWidgets::makeRow(SettingsTexts::islandSides(), SettingsTexts::islandSidesDetail(),
                                             Symbol::arrowLeftArrowRight, sides_);
    rows << sidesRow_;

    QPushButton *scores =
        SettingsPageWidgets::makeButton(QStringLiteral("openNodeScoresButton"), SettingsTexts::open());
    connect(scores, &QPushButton::clicked, this, &GeneralSettingsPage::nodeScoresRequested);
    rows << SettingsPageWidgets::makeRow(SettingsTexts::nodeScores(), SettingsTexts::nodeScoresDetail(),
                                         Symbol::network, scores);

    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::startupGroup());
    column->addWidget(SettingsPageWidgets::makeCard(rows));
    column->addStretch(1);
    return page;
}

void GeneralSettingsPage::showCurrent() {
    const Shown now = current();
    const bool island = now.mode == PanelDisplayMode::island;
    login_->setChecked(now.launchAtLogin);
    mode_->setSelectedIndex(SegmentBinding::segmentOf(modes, now.mode));
    // rendered_ still holds the previous snapshot here; it is only replaced at the end.
    const bool wasIsland = rendered_.mode == PanelDisplayMode::island;
    // The list is cleared and refilled only when island mode is entered or when the screens or the
    // chosen id changed; otherwise only the selection is reset.
    if (island && (!wasIsland || now.screens != rendered_.screens || now.screen != rendered_.screen))
        SettingsPageWidgets::fillDisplayPicker(*screenPicker_, now.screens, now.screen);
    else if (island)
        // The pop-up shows the user's pick before it is stored: one the settings file refused
        // leaves the stored screen unchanged, which the pop-up shows again.
        SettingsPageWidgets::showChosenDisplay(*screenPicker_, now.screen);
    // Outside island mode screenDetail is empty, but the row is hidden then as well.
    SettingsPageWidgets::setRowDetail(screenRow_, now.screenDetail);
    content_->setSelectedIndex(SegmentBinding::segmentOf(contents, now.dual));
    sides_->setSelectedIndex(SegmentBinding::segmentOf(sides, now.left));
    SettingsPageWidgets::showRow(screenRow_, island);
    SettingsPageWidgets::showRow(contentRow_, island);
    // The sides row only appears with both island mode and dual content, so turning off either one
    // hides it.
    SettingsPageWidgets::showRow(sidesRow_, island && now.dual);
    // Stored last, so isOutOfDate compares against exactly what was just applied.
    rendered_ = now;
}
