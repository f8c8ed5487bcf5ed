#pragma once

#include <QList>

class SettingsPageSource;

// One area of the application (the quota refresh, the reset calendar, the tasks, the island...),
// built by the composition root from the shared collaborators. It connects itself to the panel
// model's and the other features' signals when it is built, and does its work between start()
// and stop(). The delegate starts the features in the order of its list at launch and stops them
// in the same order at shut-down; each runs once. A feature with settings offers their pages.
// Main thread only.
class Feature {
public:
    virtual ~Feature() = default;
    virtual void start() = 0;
    // Its timers stop, its windows close and its sessions and children end; nothing of it runs
    // afterwards.
    virtual void stop() = 0;
    // The settings pages that show and change what the feature keeps; the settings window lists
    // them. They live as long as the feature.
    virtual QList<SettingsPageSource *> settingsPages() { return {}; }
};
