#pragma once

#include "BrindleApp/Settings/Pages/BuiltSettingsPage.h"
#include "BrindleUI/Display/DisplaySettings.h"

#include <QPointer>

class SegmentedControl;

// The appearance page: the status item's battery style and how it names the provider, bound to
// the shared display settings. Main thread.
class AppearanceSettingsPage final : public BuiltSettingsPage {
    Q_OBJECT
public:
    // `display` must outlive the page.
    AppearanceSettingsPage(DisplaySettings &display, SettingsStore &store, AppText text, QObject *parent = nullptr);

protected:
    QWidget *buildDocument() override;
    void showCurrent() override;
    bool isOutOfDate() const override;

private:
    DisplaySettings &display_;
    BatteryStyle renderedBattery_ = BatteryStyles::defaultStyle;
    StatusIdentityMode renderedIdentity_ = StatusIdentityMode::text;
    QPointer<SegmentedControl> battery_;
    QPointer<SegmentedControl> identity_;
};
