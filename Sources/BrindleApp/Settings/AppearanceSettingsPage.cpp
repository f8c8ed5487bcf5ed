/*
 * Binds two segmented controls, battery style and identity mode, to the shared display settings in
 * both directions. The constructor follows both settings, so a change made anywhere calls refresh.
 * A segment the user picks goes through SegmentBinding::choose into its setting and then
 * changeMade, which puts the stored value back on the controls. showCurrent records the values it
 * rendered, and isOutOfDate compares those with the settings, so an unchanged value causes no
 * redraw.
 */
#include "BrindleApp/Settings/AppearanceSettingsPage.h"

#include "BrindleApp/Settings/Pages/SegmentBinding.h"
#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Views/SegmentedControl.h"

#include <QVBoxLayout>

using SegmentBinding::choose;
using SegmentBinding::segmentOf;

AppearanceSettingsPage::AppearanceSettingsPage(DisplaySettings &display, SettingsStore &store, AppText text,
                                               QObject *parent)
    : BuiltSettingsPage(SettingsPage::appearance, store, text, parent), display_(display) {
    // Any change to either setting, from this page or elsewhere, reaches refresh, which only acts
    // while the page is shown and out of date.
    follow(display_.batteryStyle);
    follow(display_.identityMode);
}

bool AppearanceSettingsPage::isOutOfDate() const {
    // Before the first showing, the rendered members still hold their defaults, so this may be
    // true or false; pageShown updates regardless.
    return renderedBattery_ != display_.batteryStyle.value() || renderedIdentity_ != display_.identityMode.value();
}

QWidget *AppearanceSettingsPage::buildDocument() {
    QWidget *page = SettingsPageWidgets::makePage();
    QVBoxLayout *column = SettingsPageWidgets::column(page);

    // The starting index 0 does not last: update calls showCurrent right after buildDocument and
    // sets the stored segment.
    battery_ = SettingsPageWidgets::makeSegments(QStringLiteral("batteryStyleSegments"),
                                                 SettingsTexts::batteryStyleChoices(), 0);
    connect(battery_, &SegmentedControl::segmentChosen, this, [this](int index) {
        // An index outside the case list stores nothing and skips changeMade.
        if (choose(BatteryStyles::allCases, index, display_.batteryStyle)) changeMade();
    });
    identity_ = SettingsPageWidgets::makeSegments(QStringLiteral("identityStyleSegments"),
                                                  SettingsTexts::identityStyleChoices(), 0);
    connect(identity_, &SegmentedControl::segmentChosen, this, [this](int index) {
        if (choose(StatusIdentityModes::allCases, index, display_.identityMode)) changeMade();
    });
    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::appearanceGroup());
    column->addWidget(SettingsPageWidgets::makeCard(
        {SettingsPageWidgets::makeRow(SettingsTexts::batteryStyle(), SettingsTexts::batteryStyleDetail(),
                                      Symbol::paintbrush, battery_),
         SettingsPageWidgets::makeRow(SettingsTexts::identityStyle(), SettingsTexts::identityStyleDetail(),
                                      Symbol::personCropCircle, identity_)}));
    column->addStretch(1);
    return page;
}

void AppearanceSettingsPage::showCurrent() {
    renderedBattery_ = display_.batteryStyle.value();
    renderedIdentity_ = display_.identityMode.value();
    // A stored value that is not among the cases shows as segment 0, since that is what segmentOf
    // returns for it.
    battery_->setSelectedIndex(segmentOf(BatteryStyles::allCases, renderedBattery_));
    identity_->setSelectedIndex(segmentOf(StatusIdentityModes::allCases, renderedIdentity_));
}
