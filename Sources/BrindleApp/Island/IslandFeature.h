#pragma once

#include "BrindleApp/Island/IslandScreenList.h"
#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/SurfaceActions.h"

#include <memory>

class IslandController;
class MotionPreference;
class StatusPanelModel;

// The island in the island mode: its window is made the first time it is shown, never before,
// since a made island follows every change of the model. It acts through the same surfaces'
// actions as the drop-down panel, so both surfaces do the same thing. Its screen list, which the settings' screen
// picker reads and sets, costs no window. Main thread only.
class IslandFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // Everything given must outlive the feature.
    struct Collaborators {
        StatusPanelModel &model;
        const AppText &text;
        SurfaceActions &actions;
        Scheduler &scheduler;
        MotionPreference *motion = nullptr;
    };

    explicit IslandFeature(Collaborators collaborators, QObject *parent = nullptr);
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

    // The screens the island may go on and the one chosen.
    IslandScreenList &screens() { return screens_; }

private:
    IslandController &made();

    Collaborators collaborators_;
    IslandScreenList screens_;
    // Made by the first showing.
    std::unique_ptr<IslandController> controller_;
    bool stopped_ = false;
};
