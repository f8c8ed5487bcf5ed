#pragma once

#include "BrindleApp/Settings/Pages/BuiltSettingsPage.h"
#include "BrindleCore/Settings/SettingsActions.h"
#include "BrindleCore/Settings/SettingsPageLayout.h"
#include "BrindleCore/Settings/SettingsState.h"

#include <functional>
#include <optional>

// One of the application's own pages drawn from the settings state, its changes leaving through
// the actions. Main thread.
class StateSettingsPage final : public BuiltSettingsPage {
    Q_OBJECT
public:
    // `actions` must outlive the page.
    StateSettingsPage(SettingsPage page, SettingsStore &store, AppText text, std::function<SettingsState()> state,
                      const SettingsActions &actions, QObject *parent = nullptr);

    std::optional<SettingsState> renderedState() const { return rendered_; }

protected:
    QWidget *buildDocument() override;
    bool isOutOfDate() const override { return rendered_ != state_(); }

private:
    void pressButton(SettingsButton button);

    std::function<SettingsState()> state_;
    const SettingsActions &actions_;
    std::optional<SettingsState> rendered_;
};
