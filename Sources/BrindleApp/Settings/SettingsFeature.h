#pragma once

#include "BrindleApp/Settings/AboutSettingsPage.h"
#include "BrindleApp/Settings/AppearanceSettingsPage.h"
#include "BrindleApp/Settings/GeneralSettingsPage.h"
#include "BrindleApp/Settings/SettingsWindowController.h"
#include "BrindleApp/Spine/Feature.h"

#include <QObject>
#include <memory>

// The settings window as part of the application: it makes the window on first use with the
// pages every feature offers, and offers the application's own pages (general, appearance and
// about) over narrow seams. What those pages ask of others leaves as signals. Main thread.
class SettingsFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // Everything given must outlive the feature.
    struct Collaborators {
        SettingsStore &defaults;
        AppText text;
        // Shared with the status item, the panel and the island, which follow its changes.
        DisplaySettings &display;
        LaunchAtLoginSwitch &launchAtLogin;
        IslandDisplayChoice &islandScreens;
        // The build's version; empty when it cannot be known.
        QString version;
        // Whether the about page offers the guide again.
        bool offersGuide = true;
        // Whether this build checks for updates at all (it has an update signing key).
        bool updatesOffered = true;
    };

    explicit SettingsFeature(Collaborators collaborators, QObject *parent = nullptr);
    ~SettingsFeature() override;

    void start() override {}
    // The window closes.
    void stop() override;
    QList<SettingsPageSource *> settingsPages() override;
    // The pages the window lists, every feature's; given before the window is first used.
    void setWindowPages(QList<SettingsPageSource *> pages);

    SettingsWindowController &windowController();
    // The menu's "设置…": the panel and the island get out of the way, then the stored page opens.
    void openSettingsWindow();
    // Opens the window at `page`, which is stored as the one last chosen.
    void openPage(SettingsPage page);

Q_SIGNALS:
    // The window is about to open: every other surface gets out of its way.
    void windowWillOpen();
    // The window closed: the guide comes back when it sent the user here.
    void windowClosed();
    void quitRequested();
    void nodeScoresRequested();
    void updateCheckRequested();
    void guideRequested();

private:
    SettingsStore &defaults_;
    AppText text_;
    QList<SettingsPageSource *> windowPages_;
    // Before the window's controller, which must not outlive them.
    GeneralSettingsPage general_;
    AppearanceSettingsPage appearance_;
    AboutSettingsPage about_;
    std::unique_ptr<SettingsWindowController> panelController_;
    bool stopped_ = false;
};
