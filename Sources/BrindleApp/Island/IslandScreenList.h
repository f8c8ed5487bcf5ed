#pragma once

#include "BrindleUI/Display/DisplaySettings.h"
#include "BrindleUI/Island/IslandDisplayChoice.h"

#include <QList>
#include <QPointer>
#include <QScreen>
#include <functional>

// The screens the island may hang from and the one chosen: what the settings' screen picker lists
// and sets, and where the island goes. It follows screens as they come, go, move and change, and
// the stored choice however it is made, and says so; it costs no island window. Main thread only.
class IslandScreenList final : public IslandDisplayChoice {
    Q_OBJECT
public:
    struct Seams {
        // The screens in the system's order and the main one.
        std::function<QList<QScreen *>()> screens;
        std::function<QScreen *()> primaryScreen;
        // The real ones.
        static Seams ofSystem();
    };

    // `display` must outlive the list.
    explicit IslandScreenList(DisplaySettings &display, Seams seams = Seams::ofSystem(), QObject *parent = nullptr);

    QList<IslandDisplayOption> displayOptions() const override;
    QString displaySelectionDetail() const override;
    std::optional<QString> chosenDisplayID() const override;
    void selectDisplay(const std::optional<QString> &id) override;

    // The screen the island goes on: the chosen one when connected, else the main one, else the first.
    QScreen *resolvedScreen() const;
    // Reads the screens again.
    void refresh();

    static IslandDisplayDescriptor describe(QScreen &screen, bool isPrimary);

private:
    struct DisplayScreen {
        QPointer<QScreen> screen;
        IslandDisplayDescriptor descriptor;
    };

    void screensChanged();

    DisplaySettings &display_;
    Seams seams_;
    QList<DisplayScreen> displayScreens_;
};
