#pragma once

#include "BrindleApp/Settings/Pages/BuiltSettingsPage.h"
#include "BrindleApp/Spine/LaunchAtLoginSwitch.h"
#include "BrindleUI/Display/DisplaySettings.h"
#include "BrindleUI/Island/IslandDisplayChoice.h"

#include <QPointer>

class QComboBox;
class SegmentedControl;
class ToggleSwitch;

// The general page: start at login, where the quota lives and, for the island, its screen, its
// content and its sides, and the way to the node scores. Its rows are bound to the shared display
// settings; the island's rows follow the screens as they come and go. Main thread.
class GeneralSettingsPage final : public BuiltSettingsPage {
    Q_OBJECT
public:
    // Everything given must outlive the page.
    struct Collaborators {
        DisplaySettings &display;
        LaunchAtLoginSwitch &launchAtLogin;
        IslandDisplayChoice &screens;
        SettingsStore &store;
        AppText text;
    };

    explicit GeneralSettingsPage(Collaborators collaborators, QObject *parent = nullptr);

Q_SIGNALS:
    void nodeScoresRequested();

protected:
    QWidget *buildDocument() override;
    void showCurrent() override;
    bool isOutOfDate() const override { return current() != rendered_; }

private:
    struct Shown {
        bool launchAtLogin = false;
        PanelDisplayMode mode = PanelDisplayMode::menuBar;
        QList<IslandDisplayOption> screens;
        std::optional<QString> screen;
        QString screenDetail;
        bool dual = false;
        QuotaProvider left = QuotaProvider::codex;
        bool operator==(const Shown &) const = default;
    };
    Shown current() const;

    DisplaySettings &display_;
    LaunchAtLoginSwitch &launchAtLogin_;
    IslandDisplayChoice &screens_;
    Shown rendered_;
    QPointer<ToggleSwitch> login_;
    QPointer<SegmentedControl> mode_;
    QPointer<QComboBox> screenPicker_;
    QPointer<SegmentedControl> content_;
    QPointer<SegmentedControl> sides_;
    QPointer<QWidget> screenRow_;
    QPointer<QWidget> contentRow_;
    QPointer<QWidget> sidesRow_;
};
