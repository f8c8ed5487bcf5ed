#pragma once

#include "BrindleApp/Island/IslandScreenList.h"
#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Display/PanelDisplayMode.h"
#include "BrindleUI/Island/IslandActions.h"
#include "BrindleUI/Panel/StatusPanelCallbacks.h"

#include <memory>

class IslandController;
class MotionPreference;
class RowActions;
class StatusPanelModel;

// The island in the island mode: its window is made the first time it is shown, never before,
// since a made island follows every change of the model. Its actions are the drop-down panel's,
// so both surfaces do the same thing. Its screen list, which the settings' screen picker reads and
// sets, costs no window. Main thread only.
class IslandFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // Everything given must outlive the feature; `panel` are the drop-down panel's callbacks.
    IslandFeature(StatusPanelModel &model, const AppText &text, StatusPanelCallbacks panel, RowActions &rows,
                  Scheduler &scheduler, MotionPreference *motion, QObject *parent = nullptr);
    ~IslandFeature() override;

    void start() override {}
    // The island goes away and stays away.
    void stop() override;

    // Shows the island (opened at once when `expand`) or takes it away.
    void setShown(bool shown, bool expand);
    // Closes the open island; nothing when there is none.
    void collapse();

    // The island's window and its state; none before it was first shown.
    IslandController *controller() const { return controller_.get(); }
    IslandActions actions();

    // The screens the island may go on and the one chosen.
    IslandScreenList &screens() { return screens_; }

Q_SIGNALS:
    // The island's own menu chose the menu-bar or the island mode.
    void displayModeRequested(PanelDisplayMode mode);

private:
    IslandController &made();

    StatusPanelModel &model_;
    AppText text_;
    StatusPanelCallbacks panel_;
    RowActions &rows_;
    Scheduler &scheduler_;
    MotionPreference *motion_;
    IslandScreenList screens_;
    // Made by the first showing.
    std::unique_ptr<IslandController> controller_;
    bool stopped_ = false;
};
