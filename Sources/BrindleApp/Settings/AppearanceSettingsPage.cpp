#include "BrindleApp/Settings/AppearanceSettingsPage.h"

#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Views/SegmentedControl.h"

#include <QVBoxLayout>
#include <algorithm>

namespace {

// The segment of `value` among `cases`; the first for one not among them.
template <typename Cases, typename Value> int positionIn(const Cases &cases, Value value) {
    const auto found = std::find(cases.begin(), cases.end(), value);
    return found == cases.end() ? 0 : int(found - cases.begin());
}

// Chooses the case at the segment chosen; a segment out of range changes nothing.
template <typename Cases, typename Value> bool choose(const Cases &cases, int index, Setting<Value> &setting) {
    if (index < 0 || index >= int(cases.size())) return false;
    setting.set(cases[size_t(index)]);
    return true;
}

} // namespace

AppearanceSettingsPage::AppearanceSettingsPage(DisplaySettings &display, SettingsStore &store, AppText text,
                                               QObject *parent)
    : BuiltSettingsPage(SettingsPage::appearance, store, text, parent), display_(display) {
    follow(display_.batteryStyle);
    follow(display_.identityMode);
}

bool AppearanceSettingsPage::isOutOfDate() const {
    return renderedBattery_ != display_.batteryStyle.value() || renderedIdentity_ != display_.identityMode.value();
}

QWidget *AppearanceSettingsPage::buildDocument() {
    QWidget *page = SettingsPageWidgets::makePage();
    QVBoxLayout *column = SettingsPageWidgets::column(page);

    battery_ = SettingsPageWidgets::makeSegments(QStringLiteral("batteryStyleSegments"),
                                                 SettingsTexts::batteryStyleChoices(), 0);
    connect(battery_, &SegmentedControl::segmentChosen, this, [this](int index) {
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
    battery_->setSelectedIndex(positionIn(BatteryStyles::allCases, renderedBattery_));
    identity_->setSelectedIndex(positionIn(StatusIdentityModes::allCases, renderedIdentity_));
}
